// The firmware test on the board: its report over semihosting.
#include "board.h"
#include "report.h"

int main() {
  const nmea_board board = {board_write, board_stack_used};
  return nmea_firmware_report(&board);
}
