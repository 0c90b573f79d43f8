#!/usr/bin/env python3
"""A host program in Python that runs Lumivex Player inside its own process through ctypes: the
player runs on a thread of its own, the main thread waits until the channels are built (the
"VideoFilterInit" event), drives the channels and the overlays, then ends the player.

Usage: python3 host.py LIBRARY [PLAYER-COMMAND-LINE]
       (LIBRARY: build/bin/liblumivex.so; the command line defaults to "--headless")
Exit code: 0 when every step answered as expected, else 1."""

import ctypes
import mmap
import os
import struct
import sys
import threading
import time

from ctypes import c_bool, c_char_p, c_double, c_int32

# name: (restype, argtypes), as lumivex.h declares them.
FUNCTIONS = {
    "ChannelClose": (c_bool, [c_int32]),
    "ChannelDuration": (c_double, [c_int32]),
    "ChannelLoop": (None, [c_int32]),
    "ChannelMute": (None, [c_int32]),
    "ChannelOpen": (c_bool, [c_int32, c_int32, c_int32]),
    "ChannelPause": (None, [c_int32]),
    "ChannelPauseAll": (None, []),
    "ChannelPlay": (None, [c_int32]),
    "ChannelPlayAll": (None, []),
    "ChannelPositionGet": (c_double, [c_int32]),
    "ChannelPositionSet": (None, [c_int32, c_double]),
    "ChannelStop": (None, [c_int32]),
    "ChannelStopAll": (None, []),
    "ChannelVolume": (None, [c_int32, c_int32]),
    "DatabaseOpen": (c_bool, [c_int32]),
    "DatabaseSave": (c_bool, [c_int32]),
    "LanguageCurrent": (c_int32, []),
    "LanguageSelect": (None, [c_int32]),
    "MixerAbort": (c_bool, []),
    "MixerClose": (c_bool, []),
    "MixerStart": (c_int32, [c_char_p, c_int32]),
    "PanelDateGet": (c_bool, []),
    "PanelDateSet": (c_bool, [c_int32]),
    "PanelGet": (c_bool, []),
    "PanelSet": (c_bool, [c_int32]),
    "PanelTickerGet": (c_bool, []),
    "PanelTickerSet": (c_bool, [c_int32]),
    "PlaylistAdd": (c_bool, [c_int32]),
    "PlaylistDelete": (c_bool, [c_int32]),
    "PlaylistQuery": (c_int32, [c_int32]),
    "ShaderAlphaGet": (c_double, []),
    "ShaderAlphaSet": (None, [c_double]),
    "ShaderCurrent": (c_int32, []),
    "ShaderLength": (c_int32, []),
    "ShaderSelect": (c_bool, [c_int32]),
    "TickerGet": (c_int32, []),
    "TickerSet": (None, [c_int32]),
}


def load(path):
    lib = ctypes.CDLL(path)
    for name, (restype, argtypes) in FUNCTIONS.items():
        function = getattr(lib, name)
        function.restype = restype
        function.argtypes = argtypes
    return lib


def wait_for_event(name, seconds):
    """The player's named events are 16-byte shared-memory objects whose fourth 32-bit word holds
    the state (bit 0: set); the player makes the object as it starts."""
    scope = os.environ.get("LUMIVEX_EVENT_SCOPE")
    path = "/dev/shm/lumivex-%d-%s%s" % (os.geteuid(), scope + "-" if scope else "", name)
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        try:
            with open(path, "rb") as f, mmap.mmap(f.fileno(), 16, access=mmap.ACCESS_READ) as m:
                while time.monotonic() < deadline:
                    if struct.unpack_from("=I", m, 12)[0] & 1:
                        return True
                    time.sleep(0.01)
        except (FileNotFoundError, ValueError):
            time.sleep(0.01)
    return False


def main():
    if len(sys.argv) < 2:
        print(__doc__)
        return 2
    lib = load(sys.argv[1])
    command_line = (sys.argv[2] if len(sys.argv) > 2 else "--headless").encode()
    result = {}
    player = threading.Thread(target=lambda: result.update(code=lib.MixerStart(command_line, 0)))
    player.start()
    failures = []

    def check(ok, what):
        print("host.py: %s: %s" % (what, "ok" if ok else "FAILED"), flush=True)
        if not ok:
            failures.append(what)

    check(wait_for_event("VideoFilterInit", 120), "channels built")
    duration = lib.ChannelDuration(0)
    check(duration > 0.0, "channel 0 has a duration")
    lib.ChannelPause(0)
    lib.ChannelPositionSet(0, 50.0)
    check(abs(lib.ChannelPositionGet(0) - duration / 2) <= duration / 10, "seek to the middle")
    lib.ChannelPlay(0)
    check(not lib.PanelSet(0) and not lib.PanelGet(), "panel hidden")
    check(lib.PanelTickerSet(1) and lib.PanelDateSet(1), "ticker and date line shown")
    lib.ChannelVolume(0, 40)
    check(lib.ChannelClose(1), "channel 1 built again")
    check(not lib.ChannelClose(4), "channel 4 refused")
    check(not lib.MixerClose(), "MixerClose refused while the player runs")

    check(lib.MixerAbort(), "end asked for")
    player.join()
    check(result.get("code") == 0, "player ended normally")
    check(lib.MixerClose(), "MixerClose after the end")
    print("host.py: player exit code %s, %d failures" % (result.get("code"), len(failures)))
    return 0 if not failures else 1


if __name__ == "__main__":
    sys.exit(main())
