#include "support/process.h"

#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

namespace Kyv::Testing {
namespace {

pid_t Spawn(std::vector<std::string> command, const Path& outputFile) {
  std::vector<char*> arguments;
  arguments.reserve(command.size() + 1);
  for (std::string& argument : command) arguments.push_back(argument.data());
  arguments.push_back(nullptr);

  const int output = open(outputFile.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
  const pid_t pid = fork();
  if (pid == 0) {
    const rlimit noCore{};
    setrlimit(RLIMIT_CORE, &noCore);
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    dup2(output, STDOUT_FILENO);
    dup2(output, STDERR_FILENO);
    execvp(arguments[0], arguments.data());
    _exit(127);
  }
  close(output);
  if (pid < 0) throw std::runtime_error("Cannot start " + command[0]);
  return pid;
}

}  // namespace

Process::Process(const std::vector<std::string>& command)
    : pid_(Spawn(command, folder_ / "output")) {}

Process::~Process() { Stop(SIGTERM); }

std::string Process::Output() const { return Content(folder_ / "output"); }

bool Process::WaitForOutput(std::string_view text) const {
  return Eventually([&] { return Output().find(text) != std::string::npos; });
}

bool Process::IsRunning() {
  int status = 0;
  if (!status_ && waitpid(pid_, &status, WNOHANG) == pid_) {
    status_ = WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
  }
  return !status_;
}

int Process::Wait() {
  while (!Eventually([&] { return !IsRunning(); })) kill(pid_, SIGKILL);
  return *status_;
}

void Process::Signal(int signal) {
  if (IsRunning()) kill(pid_, signal);
}

int Process::Stop(int signal) {
  Signal(signal);
  return Wait();
}

std::string RunCommand(const std::vector<std::string>& command) {
  Process process(command);
  EXPECT_EQ(process.Wait(), 0) << command[0] << ": " << process.Output();
  return process.Output();
}

}  // namespace Kyv::Testing
