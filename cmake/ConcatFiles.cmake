# cmake -DOUTPUT=file -DINPUTS=a;b;c -P ConcatFiles.cmake: writes the inputs one after the other.
file(WRITE ${OUTPUT}.part "")
foreach(input IN LISTS INPUTS)
    file(READ ${input} text)
    file(APPEND ${OUTPUT}.part "${text}\n")
endforeach()
file(RENAME ${OUTPUT}.part ${OUTPUT})
