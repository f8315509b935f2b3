// An empty program on the board: what every program below adds to is measured against it
// (scripts/check-firmware).
#include "board.h"

int main() { return 0; }
