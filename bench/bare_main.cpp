// The floor of `tintora-cli contrast`: a C++ program that prints one line.
#include <cstdio>

int main()
{
    std::puts("#000000 on #FFFFFF: 21.00:1");
    return 0;
}
