// The test runner: every test starts from the state of a fresh process and
// in the folder the runner started in, whatever the tests before it did, so
// the suite passes as one process in any order.
#include <gtest/gtest.h>

#include <filesystem>

#include "support/freshstate.h"
#include "support/logcapture.h"

namespace {

class FreshStateListener : public testing::EmptyTestEventListener {
public:
    FreshStateListener() : folder_(std::filesystem::current_path()) {}

    void OnTestStart(const testing::TestInfo&) override {
        // The state is reset first: putting some of it back may change the
        // current folder.
        resetProgramState();
        std::filesystem::current_path(folder_);
    }

private:
    std::filesystem::path folder_;
};

}  // namespace

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    testing::UnitTest::GetInstance()->listeners().Append(new FreshStateListener);
    int result = RUN_ALL_TESTS();
    // Before the program's own state is torn down, which removing it touches.
    releaseCapturedRunFolder();
    return result;
}
