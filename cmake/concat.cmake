# Joins source files into one text: cmake -DOUT=file -DROOT=dir -DIN="a|b|c" -P concat.cmake
string(REPLACE "|" ";" IN "${IN}")
file(WRITE ${OUT} "")
foreach(f ${IN})
  file(READ ${f} body)
  file(RELATIVE_PATH rel ${ROOT} ${f})
  file(APPEND ${OUT} "// ---- ${rel}\n${body}\n")
endforeach()
