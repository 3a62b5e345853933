// posix_spawn's file actions and attributes, a pidfd, and waitid.
#include "child_process.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

// Starts a child process and holds it until it is reaped. Child::start makes the pipes, collects
// redirections and attributes in a Spawn, spawns, and only then fills in the Child. From there
// pid_ is what signal, ended and wait work on; wait reaps the child and sets pid_ back to -1. A
// Child destroyed or assigned over while its process runs kills and reaps it first.
extern char** environ;

namespace support {
namespace {

// The lowest number a descriptor is put at before it moves to its place in
// the child, so that putting one there cannot overwrite another first.
constexpr int kAboveTheirPlaces = 10;

// The null-ended list that spawning expects: two strings give three entries. The pointers lead
// into `strings`, which must outlive the list and stay unchanged.
std::vector<char*> pointers(std::vector<std::string>& strings) {
  std::vector<char*> list;
  list.reserve(strings.size() + 1);
  for (std::string& text : strings) list.push_back(text.data());
  list.push_back(nullptr);
  return list;
}

// The parent's environment with `own` in place of its variables of the same names.
std::vector<std::string> environmentWith(const std::vector<std::string>& own) {
  std::vector<std::string> variables;
  for (char** variable = environ; *variable; ++variable) {
    bool replaced = false;
    for (const std::string& mine : own) {
      std::size_t name = mine.find('=');
      // The comparison takes in the '=': for "PATH=/x" it covers five characters, so PATHEXT
      // stays. An entry without '=' replaces nothing.
      replaced = replaced || (name != std::string::npos &&
                              std::strncmp(*variable, mine.c_str(), name + 1) == 0);
    }
    if (!replaced) variables.emplace_back(*variable);
  }
  variables.insert(variables.end(), own.begin(), own.end());
  return variables;
}

// Both ends close on exec, so the child keeps only what a dup2 puts in place; a stray writing end
// would hold off the reader's end of file.
Problem pipeOf(Descriptor& reading, Descriptor& writing) {
  int ends[2];
  if (::pipe2(ends, O_CLOEXEC) != 0) {
    int error = errno;
    return problemOf(error);
  }
  reading.reset(ends[0]);
  writing.reset(ends[1]);
  return {};
}

class Spawn {
 public:
  Spawn() {
    posix_spawn_file_actions_init(&actions_);
    posix_spawnattr_init(&attributes_);
  }
  ~Spawn() {
    posix_spawn_file_actions_destroy(&actions_);
    posix_spawnattr_destroy(&attributes_);
  }
  Spawn(const Spawn&) = delete;
  Spawn& operator=(const Spawn&) = delete;

  // Standard input as `input` says, from `piped` when it is piped; the
  // output as `output` says, into `capture` when it is captured.
  void streams(Input input, int piped, Output output, int capture) {
    if (input == Input::piped) {
      posix_spawn_file_actions_adddup2(&actions_, piped, STDIN_FILENO);
    } else if (input == Input::none) {
      posix_spawn_file_actions_addopen(&actions_, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    }
    switch (output) {
      case Output::inherited:
        break;
      case Output::onErrors:
        posix_spawn_file_actions_adddup2(&actions_, STDERR_FILENO, STDOUT_FILENO);
        break;
      case Output::merged:
        posix_spawn_file_actions_adddup2(&actions_, capture, STDERR_FILENO);
        [[fallthrough]];
      case Output::captured:
        posix_spawn_file_actions_adddup2(&actions_, capture, STDOUT_FILENO);
        break;
      case Output::discarded:
        posix_spawn_file_actions_addopen(&actions_, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions_, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        break;
    }
  }

  // Each descriptor at its number, from a copy above every number given;
  // then the working folder, changed to on its descriptor.
  Problem descriptors(const SpawnSetup& setup, std::vector<Descriptor>& copies) {
    for (const auto& [fd, number] : setup.descriptors) {
      // To swap 5 and 6, a direct dup2 of 5 onto 6 would lose the old 6; copies from 10 up avoid
      // that. `copies` must stay open until the spawn, which is why the caller owns it.
      copies.emplace_back(::fcntl(fd, F_DUPFD_CLOEXEC, kAboveTheirPlaces));
      if (!copies.back().valid()) {
        int error = errno;
        return problemOf(error);
      }
      posix_spawn_file_actions_adddup2(&actions_, copies.back().get(), number);
    }
    if (setup.workIn >= 0) posix_spawn_file_actions_addfchdir_np(&actions_, setup.workIn);
    return {};
  }

  void attributes(const SpawnSetup& setup) {
    short flags = 0;
    if (setup.ownGroup) {
      // Group 0 means a new group numbered as the child's own pid, which lets Child::signal reach
      // it as -pid_.
      posix_spawnattr_setpgroup(&attributes_, 0);
      flags |= POSIX_SPAWN_SETPGROUP;
    }
    if (setup.mask) {
      posix_spawnattr_setsigmask(&attributes_, setup.mask);
      flags |= POSIX_SPAWN_SETSIGMASK;
    }
    // Exec keeps an ignored signal ignored, so one that this process ignores is back at its
    // default in the child only when listed here.
    if (!setup.defaultSignals.empty()) {
      sigset_t defaults;
      sigemptyset(&defaults);
      for (int signal : setup.defaultSignals) sigaddset(&defaults, signal);
      posix_spawnattr_setsigdefault(&attributes_, &defaults);
      flags |= POSIX_SPAWN_SETSIGDEF;
    }
    posix_spawnattr_setflags(&attributes_, flags);
  }

  // posix_spawn's error number, or 0: `program`, or argv[0] on PATH.
  int start(pid_t& pid, std::vector<std::string> argv, const SpawnSetup& setup) {
    std::vector<char*> args = pointers(argv);
    std::vector<std::string> variables;
    std::vector<char*> list;
    // `variables` stands outside this block because `list` points into it until the spawn returns.
    if (!setup.environment.empty()) {
      variables = environmentWith(setup.environment);
      list = pointers(variables);
    }
    char* const* environment = list.empty() ? environ : list.data();
    if (!setup.program.empty()) {
      return ::posix_spawn(&pid, setup.program.c_str(), &actions_, &attributes_, args.data(),
                           environment);
    }
    return ::posix_spawnp(&pid, args[0], &actions_, &attributes_, args.data(), environment);
  }

 private:
  posix_spawn_file_actions_t actions_;
  posix_spawnattr_t attributes_;
};

Descriptor pidfdOf(pid_t pid) {
#if defined(SYS_pidfd_open)
  // A kernel without this call gives -1, as if there were no pidfd; a watch then looks on a timer
  // instead.
  return Descriptor(static_cast<int>(::syscall(SYS_pidfd_open, pid, 0)));
#else
  (void)pid;
  return Descriptor();
#endif
}

}  // namespace

Child::~Child() { end(); }

void Child::end() {
  if (!running()) return;
  signal(SIGKILL);
  wait();
}

Child::Child(Child&& other) noexcept
    : pid_(other.pid_),
      ownGroup_(other.ownGroup_),
      process_(std::move(other.process_)),
      output_(std::move(other.output_)),
      input_(std::move(other.input_)) {
  // Without this, the destructor of `other` would kill the child that has just moved.
  other.pid_ = -1;
}

Child& Child::operator=(Child&& other) noexcept {
  if (this == &other) return *this;
  end();
  pid_ = other.pid_;
  ownGroup_ = other.ownGroup_;
  process_ = std::move(other.process_);
  output_ = std::move(other.output_);
  input_ = std::move(other.input_);
  other.pid_ = -1;
  return *this;
}

Problem Child::start(const std::vector<std::string>& argv, const SpawnSetup& setup, Child& child) {
  Descriptor inputRead, inputWrite, outputRead, outputWrite;
  bool capture = setup.output == Output::captured || setup.output == Output::merged;
  if (setup.input == Input::piped) {
    if (Problem problem = pipeOf(inputRead, inputWrite)) return problem;
  }
  if (capture) {
    if (Problem problem = pipeOf(outputRead, outputWrite)) return problem;
  }
  Spawn spawn;
  spawn.streams(setup.input, inputRead.get(), setup.output, outputWrite.get());
  std::vector<Descriptor> copies;
  if (Problem problem = spawn.descriptors(setup, copies)) return problem;
  spawn.attributes(setup);
  pid_t pid = 0;
  if (int error = spawn.start(pid, argv, setup)) return problemOf(error);
  // The reading end never holds up the one who reads it.
  if (capture) ::fcntl(outputRead.get(), F_SETFL, O_NONBLOCK);
  // Assigning ends a child that `child` still held. It comes after the spawn, so a failed start
  // leaves the old one alone.
  child = Child();
  child.pid_ = pid;
  child.ownGroup_ = setup.ownGroup;
  child.process_ = pidfdOf(pid);
  // The child's ends of the pipes stay in the locals and close on return, so that the parent does
  // not hold off end of file itself.
  child.output_ = std::move(outputRead);
  child.input_ = std::move(inputWrite);
  return {};
}

bool Child::ended() const {
  if (!running()) return true;
  // Zeroed because waitid with WNOHANG also returns 0 while the child still runs; si_pid then
  // stays 0 and does not match.
  siginfo_t info{};
  // WNOWAIT: the child stays a zombie, so that its group's number cannot be
  // reused before what is left of the group has been stopped.
  return ::waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
         info.si_pid == pid_;
}

void Child::signal(int signal) const {
  // A negative number signals the whole group. The guard matters: kill with -1 would go to every
  // process this one may signal.
  if (running()) ::kill(ownGroup_ ? -pid_ : pid_, signal);
}

int Child::wait() {
  if (!running()) return -1;
  int status = 0;
  while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
  }
  pid_ = -1;
  process_.reset();
  // An exit status passes through as it is; a death by signal gives 128 plus its number: SIGTERM,
  // 15, gives 143.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

std::string descriptorPath(int descriptor) { return "/proc/self/fd/" + std::to_string(descriptor); }

// Descriptor 5 and "a.o" give /proc/self/fd/5/a.o. "self" is whichever process opens the path, so
// the descriptor must be open there under that number.
std::string inDescriptor(int descriptor, const std::string& name) {
  return descriptorPath(descriptor) + "/" + name;
}

}  // namespace support
