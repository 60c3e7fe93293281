# Installs the build tree into a fresh prefix, builds a small consumer with
# find_package(Ostrel) against it and runs it on a sample pass. EXPECTED is what the
# consumers of the core library print, ORGANIZATION the package's organization name, which
# the QML checks print. With QUICK_CONSUMER_DIR it checks the QML module too, and with
# UPDATE_CONSUMER_DIR Ostrel::Update, found as a component and through pkg-config.
foreach(variable BUILD_DIR WORK_DIR CONSUMER_DIR PACKAGE EXPECTED ORGANIZATION LIBDIR CXX)
    if(NOT DEFINED ${variable})
        message(FATAL_ERROR "${variable} is not set")
    endif()
endforeach()

# Sets output to what the command printed on standard output; Qt's notes on standard
# error only show when it fails.
function(run)
    execute_process(COMMAND ${ARGN} RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "Failed (${result}): ${ARGN}\n${output}${errors}")
    endif()
    set(output "${output}" PARENT_SCOPE)
endfunction()

# Fails unless what the last run() printed, less the blanks around it, is expected.
function(expect_output who expected)
    string(STRIP "${output}" output)
    if(NOT output STREQUAL expected)
        message(FATAL_ERROR "${who} printed '${output}', expected '${expected}'")
    endif()
endfunction()

file(REMOVE_RECURSE ${WORK_DIR})
set(prefix ${WORK_DIR}/prefix)
run(${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix})

foreach(forbidden archive/ziparchive_p.h ziparchive_p.h zlib.h pass_p.h passupdatereply_p.h)
    file(GLOB_RECURSE found ${prefix}/include/${forbidden})
    if(found)
        message(FATAL_ERROR "Private header installed: ${found}")
    endif()
endforeach()
file(GLOB installed_headers ${prefix}/include/Ostrel/*.h)
foreach(header IN LISTS installed_headers)
    file(STRINGS ${header} includes REGEX "#include")
    foreach(line IN LISTS includes)
        if(line MATCHES "zlib|ZXing|openssl|_p\\.h|archive/")
            message(FATAL_ERROR "${header} includes a private header: ${line}")
        endif()
    endforeach()
endforeach()

run(${CMAKE_COMMAND} -S ${CONSUMER_DIR} -B ${WORK_DIR}/consumer -DCMAKE_PREFIX_PATH=${prefix})
run(${CMAKE_COMMAND} --build ${WORK_DIR}/consumer)
run(${WORK_DIR}/consumer/consumer ${PACKAGE})
expect_output("The consumer" "${EXPECTED}")

find_program(PKG_CONFIG pkg-config)
if(PKG_CONFIG)
    set(ENV{PKG_CONFIG_PATH} ${prefix}/${LIBDIR}/pkgconfig)
    run(${PKG_CONFIG} --cflags --libs ostrel)
    if(NOT output MATCHES "-lOstrel" OR NOT output MATCHES "/include/Ostrel")
        message(FATAL_ERROR "Unexpected pkg-config output: ${output}")
    endif()
    # A consumer built with nothing but the compiler and pkg-config's flags.
    separate_arguments(flags UNIX_COMMAND "${output}")
    run(${CXX} -std=c++17 -fPIC ${CONSUMER_DIR}/pkgconfig.cpp ${flags}
        -Wl,-rpath,${prefix}/${LIBDIR} -o ${WORK_DIR}/pkgconfig-consumer)
    run(${WORK_DIR}/pkgconfig-consumer ${PACKAGE})
    expect_output("The pkg-config consumer" "${EXPECTED}")
endif()

# The QML module: a document run against the prefix imports it through QML_IMPORT_PATH,
# as an application does with a prefix Qt does not know, and a C++ program links it.
if(DEFINED QUICK_CONSUMER_DIR)
    set(import_path ${prefix}/${QMLDIR})
    if(NOT EXISTS ${import_path}/Ostrel/qmldir)
        message(FATAL_ERROR "No QML module installed in ${import_path}/Ostrel")
    endif()
    run(${CMAKE_COMMAND} -S ${QUICK_CONSUMER_DIR} -B ${WORK_DIR}/quick-consumer
        -DCMAKE_PREFIX_PATH=${prefix})
    run(${CMAKE_COMMAND} --build ${WORK_DIR}/quick-consumer)
    run(${CMAKE_COMMAND} -E env QML_IMPORT_PATH=${import_path} QT_QPA_PLATFORM=offscreen
        ${WORK_DIR}/quick-consumer/qml-runner ${QUICK_CONSUMER_DIR}/document.qml ${PACKAGE})
    expect_output("The QML document" "${ORGANIZATION}, unsigned, picture")
    run(${WORK_DIR}/quick-consumer/quick-consumer ${PACKAGE})
    expect_output("The Ostrel::Quick consumer" "${ORGANIZATION}")
endif()

if(NOT DEFINED UPDATE_CONSUMER_DIR)
    return()
endif()
foreach(variable UPDATE_PACKAGE UPDATE_EXPECTED)
    if(NOT DEFINED ${variable})
        message(FATAL_ERROR "${variable} is not set")
    endif()
endforeach()

run(${CMAKE_COMMAND} -S ${UPDATE_CONSUMER_DIR} -B ${WORK_DIR}/update-consumer
    -DCMAKE_PREFIX_PATH=${prefix})
run(${CMAKE_COMMAND} --build ${WORK_DIR}/update-consumer)
run(${WORK_DIR}/update-consumer/update-consumer ${UPDATE_PACKAGE})
expect_output("The update consumer" "${UPDATE_EXPECTED}")

# The same program, compiled and linked with nothing but what pkg-config says.
if(PKG_CONFIG)
    run(${PKG_CONFIG} --cflags --libs ostrel-update)
    string(STRIP "${output}" flags)
    if(NOT flags MATCHES "-lOstrelUpdate" OR NOT flags MATCHES "-lOstrel( |$)"
        OR NOT flags MATCHES "Qt6Network|QtNetwork")
        message(FATAL_ERROR "Unexpected pkg-config output: ${flags}")
    endif()
    separate_arguments(flags UNIX_COMMAND "${flags}")
    # Qt's libraries are built for position-independent code only.
    run(${CXX} -std=c++17 -fPIC ${UPDATE_CONSUMER_DIR}/main.cpp ${flags}
        -Wl,-rpath,${prefix}/${LIBDIR} -o ${WORK_DIR}/update-consumer-pkg-config)
    run(${WORK_DIR}/update-consumer-pkg-config ${UPDATE_PACKAGE})
    expect_output("The update consumer" "${UPDATE_EXPECTED}")
endif()
