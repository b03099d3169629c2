# Stand-ins as programs of their own, for trying hosts against them by hand.
add_executable(projector-standin ${CMAKE_SOURCE_DIR}/tests/fakes/programs/projector_standin.cpp)
target_link_libraries(projector-standin PRIVATE orl_testfakes)
target_link_options(projector-standin PRIVATE ${ORL_EXE_LINK})
