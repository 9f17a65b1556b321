# The release build's optimisation. libpim.so ships inside the app, so it is built for size (-Os and
# link-time optimisation), except the code that runs every frame, every touch, every room build or
# every buffer of the audio thread, which is built for speed (-O2; GCC keeps each object's level through link-time optimisation).
# Tests and benchmarks link the same libraries, so what bench/ measures is what ships: stage_bench
# (room build, room update), render_bench, actions_bench and touch_bench print it against their limits.
set(PIM_SPEED_SOURCES
    engine/actions/*.cpp
    engine/audio/Resampler.cpp engine/audio/SoundMixer.cpp engine/audio/SoundStream.cpp
    engine/base/Array.cpp engine/base/AutoreleasePool.cpp engine/base/Dictionary.cpp engine/base/Geometry.cpp
    engine/base/Ref.cpp engine/base/String.cpp engine/base/WholeFile.cpp
    engine/director/Director.cpp engine/director/Scheduler.cpp engine/director/TouchDispatcher.cpp
    engine/render/GLRenderer.cpp engine/render/GLStateCache.cpp
    engine/scene/Menu.cpp engine/scene/Node.cpp engine/scene/Sprite.cpp engine/scene/SpriteFrameQuad.cpp
    engine/storage/PlistReader.cpp
    stage/*.cpp stage/definition/StageGeometry.cpp)

foreach(language IN ITEMS C CXX)
    string(REGEX REPLACE "-O[0-9s]" "-Os" CMAKE_${language}_FLAGS_RELEASE "${CMAKE_${language}_FLAGS_RELEASE}")
endforeach()
set(CMAKE_INTERPROCEDURAL_OPTIMIZATION_RELEASE ON)
# GCC 12's identical-code folding merges functions whose bodies match but whose memory accesses are
# of different types (std::map iterators of different maps), and the survivor's mod/ref summary then
# tells callers of the other types that their iterator is not written: a hinted map insert linked a
# node over a subtree and lost frames (tests/hostlink). The option is recorded in every object's
# intermediate code, so any link of these libraries, with whatever flags, leaves functions unfolded.
# It costs 4 KB of libpim.so and no measurable speed; -fno-ipa-modref also helps but keeps the merge.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    add_compile_options($<$<CONFIG:Release>:-fno-ipa-icf>)
endif()

# Called once the targets exist: the speed set's sources get -O2 in every target that builds them.
function(pim_build_for_speed)
    set(files)
    foreach(pattern IN LISTS PIM_SPEED_SOURCES)
        file(GLOB matched ${CMAKE_SOURCE_DIR}/${pattern})
        list(APPEND files ${matched})
    endforeach()
    set_property(SOURCE ${files} TARGET_DIRECTORY ${ARGN} APPEND PROPERTY COMPILE_OPTIONS $<$<CONFIG:Release>:-O2>)
endfunction()
