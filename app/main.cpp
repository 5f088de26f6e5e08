#include "Colour.h"

#include <iostream>

int main()
{
    BackRed = BackGreen = BackBlue = 255;
    const PairView view = ViewOfPair();
    std::cout << "fore " << view.ForeText << " back " << view.BackText << '\n';
    return 0;
}
