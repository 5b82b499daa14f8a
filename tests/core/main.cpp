// The tests take every setting of the C library from the environment, numbers included, as a
// program on a lab's computer may find them: under pt_BR a number written through the C library
// gets a decimal comma, and nothing the core writes to a file may follow that.
#include <gtest/gtest.h>

#include <clocale>

int main(int argc, char** argv) {
    std::setlocale(LC_ALL, "");
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
