// The test runner: every test starts from the state of a fresh process and
// in the folder the runner started in, whatever the tests before it did, so
// the suite passes as one process in any order.
#include <gtest/gtest.h>

#include <filesystem>

#include "support/freshstate.h"

namespace {

class FreshStateListener : public testing::EmptyTestEventListener {
public:
    FreshStateListener() : folder_(std::filesystem::current_path()) {}

    void OnTestStart(const testing::TestInfo&) override {
        std::filesystem::current_path(folder_);
        resetProgramState();
    }

private:
    std::filesystem::path folder_;
};

}  // namespace

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    testing::UnitTest::GetInstance()->listeners().Append(new FreshStateListener);
    return RUN_ALL_TESTS();
}
