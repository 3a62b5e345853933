# cmake -DNM=<nm> -DARCHIVE=<libtrundlet-core.a> -P no_system_calls.cmake
#
# Fails when the archive calls a function of the C library that reaches the
# kernel (files, descriptors, memory maps, processes, signals, time, the
# environment): the core is to build for WebAssembly and run in a page.
cmake_minimum_required(VERSION 3.25)
execute_process(COMMAND "${NM}" -u "${ARCHIVE}" RESULT_VARIABLE status OUTPUT_VARIABLE undefined
                ERROR_VARIABLE error)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${NM} -u ${ARCHIVE} failed (${status}): ${error}")
endif()
set(calls
  open openat open64 creat close read pread write pwrite readv writev lseek lseek64
  stat fstat lstat fstatat stat64 fstat64 lstat64 __xstat __fxstat __lxstat statx
  mmap mmap64 munmap mprotect madvise mremap brk sbrk
  rename renameat renameat2 unlink unlinkat link linkat symlink symlinkat readlink readlinkat
  mkdir mkdirat rmdir chdir fchdir getcwd chmod fchmod fchmodat chown fchown lchown fchownat
  utimensat futimens utime utimes truncate ftruncate fsync fdatasync sync
  fcntl fcntl64 ioctl flock dup dup2 dup3 pipe pipe2 poll ppoll select pselect
  socket connect bind listen accept send recv sendto recvfrom
  fork vfork execve execv execvp execl fexecve posix_spawn posix_spawnp wait waitpid wait4 kill
  raise signal sigaction sigprocmask pthread_sigmask sigaltstack alarm pause
  sleep usleep nanosleep clock_nanosleep time clock_gettime gettimeofday
  getenv secure_getenv setenv unsetenv putenv getpid getppid getuid geteuid getgid getegid
  umask exit _exit _Exit atexit syscall
  fopen fdopen freopen fclose fread fwrite fflush fputs puts printf fprintf perror
  opendir fdopendir readdir closedir mkstemp mkdtemp tmpfile tmpnam
)
set(found "")
string(REPLACE "\n" ";" lines "${undefined}")
foreach(line IN LISTS lines)
  if(line MATCHES "^ *U ([A-Za-z0-9_]+)(@.*)?$" AND CMAKE_MATCH_1 IN_LIST calls)
    list(APPEND found "${CMAKE_MATCH_1}")
  endif()
endforeach()
list(REMOVE_DUPLICATES found)
if(found)
  message(FATAL_ERROR "the core calls the system: ${found}")
endif()
