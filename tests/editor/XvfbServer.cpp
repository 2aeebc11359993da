// The test program's own display: Xvfb started before the first test and stopped after the
// last, on a free display it picks itself (-displayfd), with DISPLAY pointing at it. It links
// no X library, so that a test of what loads them can have a display too.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace ondrel::testing {
namespace {

class XvfbServer : public ::testing::Environment {
  public:
    void SetUp() override {
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        server = fork();
        ASSERT_GE(server, 0);
        if (server == 0) {
            close(ready[0]);
            const std::string fd = std::to_string(ready[1]);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24",
                   "-nolisten", "tcp", "-noreset", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(ready[1]);
        std::string number;
        char c;
        while (read(ready[0], &c, 1) == 1 && c != '\n') number += c;
        close(ready[0]);
        ASSERT_FALSE(number.empty()) << "Xvfb did not start";
        setenv("DISPLAY", (":" + number).c_str(), 1);
    }

    void TearDown() override {
        if (server <= 0) return;
        kill(server, SIGTERM);
        waitpid(server, nullptr, 0);
    }

  private:
    pid_t server = -1;
};

[[maybe_unused]] const ::testing::Environment* const kServer =
    ::testing::AddGlobalTestEnvironment(new XvfbServer);

}  // namespace
}  // namespace ondrel::testing
