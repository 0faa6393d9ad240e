// A stand-in QEL.DLL for the binding test, written in assembly so that its
// calling convention is fixed here, not by driver/QEL.h: each entry records
// the stack pointer it was entered with and the raw 32-bit slots of its
// arguments, returns a status with junk in the upper half of EAX (a 16-bit
// result is only AX), and removes its arguments as stdcall does. Built with
// STAND_IN_CDECL it leaves them for the caller instead: the wrong
// convention, which the test must notice.
//
// The record (binding/Record.h):
//   calls     number of calls so far
//   entry     which entry was called last (1 Init, 2 Close, 3 Send, 4 Receive)
//   slots[4]  the argument slots of the last call
//   esp[16]   the stack pointer at entry of call n, at n mod 16

    .data
    .globl _StandInRecord
    .p2align 2
_StandInRecord:
calls:  .long 0
entry:  .long 0
slots:  .long 0, 0, 0, 0
esps:   .fill 16, 4, 0

    .text

// record ENTRY, NSLOTS: the bookkeeping every entry starts with.
.macro record id, nslots
    movl calls, %ecx
    andl $15, %ecx
    movl %esp, esps(,%ecx,4)
    incl calls
    movl $\id, entry
    .irp n, 1, 2, 3, 4
    .if \n <= \nslots
    movl (4*\n)(%esp), %eax
    movl %eax, slots + 4*(\n-1)
    .endif
    .endr
.endm

.macro leave_entry bytes
#ifdef STAND_IN_CDECL
    ret
#else
    ret $\bytes
#endif
.endm

// QEL_DriverInit(uint16_t* totalBoard): 3 boards, status 0.
    .globl _QEL_DriverInit@4
_QEL_DriverInit@4:
    record 1, 1
    movl 4(%esp), %edx
    movw $3, (%edx)
    movl $0xBEEF0000, %eax
    leave_entry 4

// QEL_DriverClose(): status 0x0C.
    .globl _QEL_DriverClose@0
_QEL_DriverClose@0:
    record 2, 0
    movl $0xBEEF000C, %eax
    leave_entry 0

// QEL_SendSABoard(board, port, sa, data): status 0x5A.
    .globl _QEL_SendSABoard@16
_QEL_SendSABoard@16:
    record 3, 4
    movl $0xBEEF005A, %eax
    leave_entry 16

// QEL_ReceiveRABoard(board, port, ra, uint16_t* data): the word 0xA55A,
// status 0x7E.
    .globl _QEL_ReceiveRABoard@16
_QEL_ReceiveRABoard@16:
    record 4, 4
    movl 16(%esp), %edx
    movw $0xA55A, (%edx)
    movl $0xBEEF007E, %eax
    leave_entry 16

// The DLL's entry point, linked without any runtime: nothing to set up.
    .globl _DllMainCRTStartup@12
_DllMainCRTStartup@12:
    movl $1, %eax
    ret $12
