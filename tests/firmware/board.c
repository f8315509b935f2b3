/* A Cortex-M4F board with semihosting (QEMU's mps2-an386): the vector table, the reset
   handler, output and exit through semihosting, and the painted stack. Used by the firmware
   test and by the programs whose sizes are measured. */
#include <stddef.h>
#include <stdint.h>
#include <string.h>

#include "board.h"

extern uint32_t _estack, _sidata, _sdata, _edata, _sbss, _ebss;
int main(void);

/* A semihosting call: operation in r0, argument in r1, result in r0. */
static int semihost(int operation, const void* argument) {
  register int r0 __asm__("r0") = operation;
  register const void* r1 __asm__("r1") = argument;
  __asm__ volatile("bkpt 0xab" : "+r"(r0) : "r"(r1) : "memory");
  return r0;
}

void board_write(const char* text, int length) {
  /* SYS_WRITE to the console handle that SYS_OPEN gives ":tt". */
  static int console = -1;
  if (console < 0) {
    const uint32_t open[3] = {(uint32_t) ":tt", 4 /* "w" */, 3};
    console = semihost(0x01, open);
  }
  const uint32_t write[3] = {(uint32_t)console, (uint32_t)text, (uint32_t)length};
  semihost(0x05, write);
}

void board_exit(int status) {
  /* SYS_EXIT: "application exit" for success, "run-time error" otherwise. */
  semihost(0x18, (const void*)(uintptr_t)(status == 0 ? 0x20026 : 0x20023));
  for (;;) {
  }
}

/* Paints the stack below the caller's frame, runs the work on it and measures how deep the
   paint was used. */
#define PAINT 0xa5a5a5a5u
#define PAINTED_BYTES 8192

long board_stack_used(void (*work)(void*), void* context) {
  uint32_t here;
  volatile uint32_t* top = (volatile uint32_t*)((uintptr_t)&here - 256);
  volatile uint32_t* bottom = top - PAINTED_BYTES / 4;
  for (volatile uint32_t* p = bottom; p < top; ++p) *p = PAINT;
  work(context);
  volatile uint32_t* p = bottom;
  while (p < top && *p == PAINT) ++p;
  /* From the caller's stack pointer, which is close to `here`. */
  return (long)((uintptr_t)&here - (uintptr_t)p);
}

void Reset_Handler(void) {
  /* The FPU is off after reset: full access to coprocessors 10 and 11. */
  volatile uint32_t* cpacr = (volatile uint32_t*)0xe000ed88;
  *cpacr |= 0xfu << 20;
  __asm__ volatile("dsb\n isb" ::: "memory");
  memcpy(&_sdata, &_sidata, (size_t)((char*)&_edata - (char*)&_sdata));
  memset(&_sbss, 0, (size_t)((char*)&_ebss - (char*)&_sbss));
  board_exit(main());
}

static void Fault_Handler(void) { board_exit(3); }

/* The initial stack pointer, then the handlers: reset, NMI, hard fault, and the other faults. */
typedef void (*handler)(void);
struct vector_table {
  const void* stack;
  handler handlers[15];
};
__attribute__((section(".vectors"), used)) static const struct vector_table vectors = {
    &_estack,
    {Reset_Handler, Fault_Handler, Fault_Handler, Fault_Handler, Fault_Handler, Fault_Handler,
     Fault_Handler}};
