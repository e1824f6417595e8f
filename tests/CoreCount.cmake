# The count of cores the tests may use, read from fake control group trees: the affinity's
# count or a smaller quota, rounded up, of the process's group or any above it, in either
# version of control groups; what does not read is ignored and said so. The affinity is
# counted whatever OMP_NUM_THREADS says.
#   cmake -DTEST_CORES=cmake/TestCores.cmake -DWORK=FOLDER -P CoreCount.cmake
cmake_minimum_required(VERSION 3.25)
include("${TEST_CORES}")

# count(VISIBLE PROC_LINE FILE TEXT FILE TEXT...): the count in `got` on a tree of those files.
function(count visible proc_line)
  file(REMOVE_RECURSE "${WORK}")
  file(WRITE "${WORK}/proc" "${proc_line}\n")
  file(MAKE_DIRECTORY "${WORK}/fs")
  while(ARGN)
    list(POP_FRONT ARGN name text)
    file(WRITE "${WORK}/fs/${name}" "${text}\n")
  endwhile()
  game_count_test_cores(cores ${visible} "${WORK}/proc" "${WORK}/fs")
  set(got ${cores} PARENT_SCOPE)
endfunction()
function(expect want what)
  if(NOT got STREQUAL want)
    message(FATAL_ERROR "${what}: counted ${got}, not ${want}")
  endif()
endfunction()

if(CASE STREQUAL "garbage")
  count(8 "0::/box" box/cpu.max "half 100000")
  message("counted ${got}")
  count(8 "0::/box" box/cpu.max "999999999999999999999 100000")
  message("counted ${got}")
  return()
endif()

count(8 "0::/box" box/cpu.max "150000 100000")
expect(2 "a v2 quota of one and a half cores")
count(8 "0::/box" box/cpu.max "max 100000")
expect(8 "no v2 quota")
count(2 "0::/box" box/cpu.max "400000 100000")
expect(2 "a v2 quota above the affinity")
count(8 "12:cpuset:/\n4:cpu,cpuacct:/docker/c1" cpu,cpuacct/docker/c1/cpu.cfs_quota_us 300000
      cpu,cpuacct/docker/c1/cpu.cfs_period_us 100000)
expect(3 "a v1 quota")
count(8 "1:cpu:/g" cpu/g/cpu.cfs_quota_us 200000 cpu/g/cpu.cfs_period_us 100000)
expect(2 "a v1 quota of a cpu controller mounted alone")
count(8 "0::/outer/inner" outer/inner/cpu.max "600000 100000" outer/cpu.max "200000 100000")
expect(2 "a parent group's smaller v2 quota")
# Inside a container, its own group mounted as the root, the path of the host's.
count(8 "0::/system.slice/docker-c1.scope" cpu.max "50000 100000")
expect(1 "a quota at the root of the tree")
# The affinity, whatever OMP_NUM_THREADS says.
set(ENV{OMP_NUM_THREADS} 9999)
game_visible_cores(got)
if(got EQUAL 9999)
  message(FATAL_ERROR "the cores counted follow OMP_NUM_THREADS")
endif()
# A quota that does not read is ignored, and said so.
execute_process(COMMAND "${CMAKE_COMMAND}" -DCASE=garbage "-DTEST_CORES=${TEST_CORES}" "-DWORK=${WORK}"
                -P "${CMAKE_CURRENT_LIST_FILE}" RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
string(REGEX REPLACE "\n +" " " out "${out}")   # a long warning is wrapped
string(REGEX MATCHALL "is no quota; ignored|out of range; ignored|counted 8" said "${out}")
if(NOT status EQUAL 0 OR NOT said STREQUAL "is no quota; ignored;counted 8;out of range; ignored;counted 8")
  message(FATAL_ERROR "quotas that do not read (status ${status}):\n${out}")
endif()
file(REMOVE_RECURSE "${WORK}")
message("PASS: the cores counted follow the affinity and the smallest quota above the process")
