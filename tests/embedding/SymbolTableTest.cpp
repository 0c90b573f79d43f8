// The library's dynamic symbol table, read from the ELF file itself: exactly the exported
// functions and the executable's entry, everything else of the player hidden.
#include <gtest/gtest.h>

#include <elf.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace {

// The names a shared object defines in its dynamic symbol table (global or weak, not undefined).
std::set<std::string> DefinedDynamicSymbols(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // The extra parentheses keep this from being parsed as a function declaration. A file that
    // cannot be opened gives an empty vector, and so an empty set.
    const std::vector<char> file((std::istreambuf_iterator<char>(in)),
                                 std::istreambuf_iterator<char>());
    std::set<std::string> names;
    Elf64_Ehdr header{};
    if (file.size() < sizeof header)
        return names;
    std::memcpy(&header, file.data(), sizeof header);
    // The structures used below are the 64-bit ones, so any other class is turned away here.
    if (std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 || header.e_ident[EI_CLASS] != ELFCLASS64)
        return names;
    auto section = [&](std::size_t index) {
        Elf64_Shdr s{};
        // Copied out because the offset in a char buffer need not be aligned for the structure.
        // The stride comes from the file: with entries of 64 bytes, index 2 starts 128 bytes after
        // e_shoff.
        std::memcpy(&s, file.data() + header.e_shoff + index * header.e_shentsize, sizeof s);
        return s;
    };
    for (std::size_t i = 0; i < header.e_shnum; ++i) {
        const Elf64_Shdr symbols = section(i);
        if (symbols.sh_type != SHT_DYNSYM)
            continue;
        // For a symbol table, sh_link is the index of the section holding its names.
        const Elf64_Shdr strings = section(symbols.sh_link);
        // An Elf64_Sym takes 24 bytes, so a section of 960 bytes has 40 entries.
        for (std::size_t k = 0; k < symbols.sh_size / sizeof(Elf64_Sym); ++k) {
            Elf64_Sym sym{};
            std::memcpy(&sym, file.data() + symbols.sh_offset + k * sizeof sym, sizeof sym);
            const unsigned binding = ELF64_ST_BIND(sym.st_info);
            // Leaves out what the library imports and its local symbols; the reserved entry 0 is
            // undefined and drops out too.
            if (sym.st_shndx == SHN_UNDEF || (binding != STB_GLOBAL && binding != STB_WEAK))
                continue;
            // st_name is an offset into the string section, where each name ends in a null byte. A
            // name defined more than once is kept once.
            names.insert(file.data() + strings.sh_offset + sym.st_name);
        }
    }
    return names;
}

TEST(SymbolTable, ExportsExactlyTheFunctionsAndTheEntry) {
    const std::set<std::string> expected = {
        "ChannelClose",    "ChannelDuration",    "ChannelLoop",        "ChannelMute",
        "ChannelOpen",     "ChannelPause",       "ChannelPauseAll",    "ChannelPlay",
        "ChannelPlayAll",  "ChannelPositionGet", "ChannelPositionSet", "ChannelStop",
        "ChannelStopAll",  "ChannelVolume",      "DatabaseOpen",       "DatabaseSave",
        "LanguageCurrent", "LanguageSelect",     "MixerAbort",         "MixerClose",
        "MixerStart",      "PanelDateGet",       "PanelDateSet",       "PanelGet",
        "PanelSet",        "PanelTickerGet",     "PanelTickerSet",     "PlaylistAdd",
        "PlaylistDelete",  "PlaylistQuery",      "ShaderAlphaGet",     "ShaderAlphaSet",
        "ShaderCurrent",   "ShaderLength",       "ShaderSelect",       "TickerGet",
        "TickerSet",       "LumivexMain"};
    // A set swallows duplicates, so a name listed twice in place of another would give 37 here.
    ASSERT_EQ(expected.size(), 38u);
    // Equality works both ways: a missing export fails, and so does an extra one.
    EXPECT_EQ(DefinedDynamicSymbols(LUMIVEX_LIBRARY), expected);
}

} // namespace
