# The 6502 decoders of src/rom/decoders: each one's ca65 source built into the
# program as text (the decoder export writes it), and the test ROM assembled
# once for each codec of its screens (none for screens as they are beside
# donut patterns), linked with that codec's decoder and donut's.
set(ROM_DECODERS rle konami packbits zx02 donut)
set(ROM_SCREEN_CODECS none rle konami packbits zx02)
foreach(decoder IN LISTS ROM_DECODERS)
  set(source ${CMAKE_SOURCE_DIR}/src/rom/decoders/${decoder}.s)
  add_custom_command(
    OUTPUT ${TEST_ROM_DIR}/decoder_${decoder}.o ${TEST_ROM_DIR}/decoder_${decoder}_source.cpp
    COMMAND ${CMAKE_COMMAND} -E make_directory ${TEST_ROM_DIR}
    COMMAND ${CA65} -o ${TEST_ROM_DIR}/decoder_${decoder}.o ${source}
    COMMAND ${CMAKE_COMMAND} -DIN=${source} -DOUT=${TEST_ROM_DIR}/decoder_${decoder}_source.cpp
            -DNAME=kDecoderSource_${decoder} -P ${CMAKE_SOURCE_DIR}/cmake/embed_bytes.cmake
    DEPENDS ${source} cmake/embed_bytes.cmake
    COMMENT "Assembling the ${decoder} decoder"
    VERBATIM)
  list(APPEND CORE_SOURCES ${TEST_ROM_DIR}/decoder_${decoder}_source.cpp)
endforeach()
foreach(codec IN LISTS ROM_SCREEN_CODECS)
  string(TOUPPER ${codec} upper)
  set(decoders ${TEST_ROM_DIR}/decoder_donut.o)
  if(NOT codec STREQUAL "none")
    list(APPEND decoders ${TEST_ROM_DIR}/decoder_${codec}.o)
  endif()
  add_custom_command(
    OUTPUT ${TEST_ROM_DIR}/packed_${codec}_program.cpp
    COMMAND ${CA65} -D PACKED -D SCREENS_${upper} -o ${TEST_ROM_DIR}/packed_${codec}.o
            ${CMAKE_SOURCE_DIR}/src/rom/test_rom.s
    COMMAND ${LD65} -C ${CMAKE_SOURCE_DIR}/src/rom/test_rom_packed.cfg -o ${TEST_ROM_DIR}/packed_${codec}.prg
            -Ln ${TEST_ROM_DIR}/packed_${codec}.labels ${TEST_ROM_DIR}/packed_${codec}.o ${decoders}
    COMMAND ${CMAKE_COMMAND} -DIN=${TEST_ROM_DIR}/packed_${codec}.prg -DOUT=${TEST_ROM_DIR}/packed_${codec}_program.cpp
            -DNAME=kPackedRomProgram_${codec} -P ${CMAKE_SOURCE_DIR}/cmake/embed_bytes.cmake
    DEPENDS src/rom/test_rom.s src/rom/test_rom_packed.cfg cmake/embed_bytes.cmake ${decoders}
    COMMENT "Assembling the test ROM with ${codec} screens"
    VERBATIM)
  list(APPEND CORE_SOURCES ${TEST_ROM_DIR}/packed_${codec}_program.cpp)
endforeach()
