# How many cores the tests may really use: the cores this process may run on, or fewer where
# its control group caps its processor time (a container's CPU quota), rounded up (so at
# least one). nproc reads no quota, and prints OMP_NUM_THREADS or OMP_THREAD_LIMIT where
# either is set, whatever the cores: it runs without them.

# game_quota_cores(OUT QUOTA PERIOD WHAT): the cores a quota of QUOTA microseconds every PERIOD
# gives, rounded up, in OUT; empty when there is no quota ("max", -1) or it does not read
# (said so, naming WHAT, and ignored).
function(game_quota_cores out quota period what)
  set(cores "")
  if(quota STREQUAL "max" OR quota STREQUAL "-1")
    # No quota.
  elseif(quota MATCHES "^[0-9]+$" AND period MATCHES "^[0-9]+$" AND NOT period MATCHES "^0+$"
         AND NOT quota MATCHES "^0+$")
    # The kernel takes at most a quota of about 2^44 and a period of a second: longer figures
    # are no quota it wrote, and would overflow the arithmetic.
    string(LENGTH "${quota}" quota_digits)
    string(LENGTH "${period}" period_digits)
    if(quota_digits GREATER 15 OR period_digits GREATER 15)
      message(WARNING "${what}: the quota ${quota} every ${period} is out of range; ignored")
    else()
      math(EXPR cores "(${quota} + ${period} - 1) / ${period}")
    endif()
  else()
    message(WARNING "${what}: \"${quota} ${period}\" is no quota; ignored")
  endif()
  set(${out} "${cores}" PARENT_SCOPE)
endfunction()

# game_count_test_cores(OUT VISIBLE PROC_CGROUP CGROUP_ROOT): VISIBLE cores (the affinity's),
# or fewer where a CPU quota of the control group that PROC_CGROUP (the form of
# /proc/self/cgroup) names, or of any group above it under CGROUP_ROOT (/sys/fs/cgroup), is
# smaller. A group's quota binds every group below it. Both versions of control groups are
# read: v2's cpu.max, v1's cpu.cfs_quota_us and cpu.cfs_period_us.
function(game_count_test_cores out visible proc_cgroup cgroup_root)
  set(count ${visible})
  set(lines "")
  if(EXISTS "${proc_cgroup}" AND NOT IS_DIRECTORY "${proc_cgroup}")
    file(STRINGS "${proc_cgroup}" lines LIMIT_COUNT 64 LIMIT_INPUT 65536)
  endif()
  foreach(line IN LISTS lines)
    # v2: "0::/path"; v1: "ID:CONTROLLERS:/path", the cpu controller's mounted under its
    # list of controllers.
    if(line MATCHES "^0::(/.*)$")
      set(group "${CMAKE_MATCH_1}")
      set(mount "${cgroup_root}")
      set(version 2)
    elseif(line MATCHES "^[0-9]+:([^:]*,)?cpu(,[^:]*)?:(/.*)$")
      set(group "${CMAKE_MATCH_3}")
      string(REGEX REPLACE "^[0-9]+:([^:]*):.*$" "\\1" controllers "${line}")
      set(mount "${cgroup_root}/${controllers}")
      set(version 1)
    else()
      continue()
    endif()
    # From the process's own group up to the mount's root. Inside a container the path can
    # be the host's, of groups that are not there: only those that are there are read.
    string(REGEX REPLACE "/+$" "" group "${group}")
    while(TRUE)
      set(at "${mount}${group}")
      set(cores "")
      if(version EQUAL 2 AND EXISTS "${at}/cpu.max" AND NOT IS_DIRECTORY "${at}/cpu.max")
        file(STRINGS "${at}/cpu.max" max LIMIT_COUNT 1 LIMIT_INPUT 256)
        if(max MATCHES "^([^ ]+) ([^ ]+)$")
          game_quota_cores(cores "${CMAKE_MATCH_1}" "${CMAKE_MATCH_2}" "${at}/cpu.max")
        else()
          message(WARNING "${at}/cpu.max: \"${max}\" is no quota; ignored")
        endif()
      elseif(version EQUAL 1 AND EXISTS "${at}/cpu.cfs_quota_us" AND EXISTS "${at}/cpu.cfs_period_us")
        file(STRINGS "${at}/cpu.cfs_quota_us" quota LIMIT_COUNT 1 LIMIT_INPUT 256)
        file(STRINGS "${at}/cpu.cfs_period_us" period LIMIT_COUNT 1 LIMIT_INPUT 256)
        game_quota_cores(cores "${quota}" "${period}" "${at}/cpu.cfs_quota_us")
      endif()
      if(NOT cores STREQUAL "" AND cores LESS count)
        set(count ${cores})
      endif()
      if(group STREQUAL "")
        break()
      endif()
      string(REGEX REPLACE "/[^/]*$" "" group "${group}")
    endwhile()
  endforeach()
  set(${out} ${count} PARENT_SCOPE)
endfunction()

# game_visible_cores(OUT): the cores this process may run on (its affinity).
function(game_visible_cores out)
  execute_process(COMMAND "${CMAKE_COMMAND}" -E env --unset=OMP_NUM_THREADS --unset=OMP_THREAD_LIMIT nproc
                  OUTPUT_VARIABLE count OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE status ERROR_QUIET)
  if(NOT status EQUAL 0 OR NOT count MATCHES "^[1-9][0-9]*$")
    cmake_host_system_information(RESULT count QUERY NUMBER_OF_LOGICAL_CORES)
  endif()
  set(${out} ${count} PARENT_SCOPE)
endfunction()
