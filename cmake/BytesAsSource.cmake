# cmake -DINPUT=FILE -DOUTPUT=FILE -P BytesAsSource.cmake: the bytes of INPUT as the items of a
# C++ array initialiser ("0x89,0x50,..."), for a file built into a program. Written here because
# GCC 12 has no #embed and this needs no tool beyond CMake.
file(READ ${INPUT} hex HEX)
string(REGEX REPLACE "(..)" "0x\\1," items "${hex}")
string(REGEX REPLACE "((0x..,){16})" "\\1\n" items "${items}")
file(WRITE ${OUTPUT} "${items}\n")
