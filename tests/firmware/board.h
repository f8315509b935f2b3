/* The board's services for the programs that run on it. */
#ifndef NMEAKIT_TESTS_FIRMWARE_BOARD_H
#define NMEAKIT_TESTS_FIRMWARE_BOARD_H

#ifdef __cplusplus
extern "C" {
#endif

void board_write(const char* text, int length);
void board_exit(int status);
long board_stack_used(void (*work)(void*), void* context);

#ifdef __cplusplus
}
#endif

#endif /* NMEAKIT_TESTS_FIRMWARE_BOARD_H */
