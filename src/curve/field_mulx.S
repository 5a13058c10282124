// The 512 x 512-bit product and square modulo 2^512 - 569 with MULX and two
// carry chains, ADCX on the carry flag (CF) and ADOX on the overflow flag (OF).
// Straight-line code: nothing depends on the values.
//
// tolvern_mulmod512_adx(r, a, b): r[0..8) = a * b folded below 2^512,
// congruent modulo 2^512 - 569.
// tolvern_sqrmod512_adx(r, a): r[0..8) = a * a folded the same way, from the
// 28 products below the diagonal, doubled, and the 8 squares.
// System V calling convention; leaf functions that keep the low half of the
// product in the red zone below the saved registers.
//
// In the comments a[i] and b[j] are limbs of the operands, w[k] limbs of the
// 1024-bit product as it accumulates, lo() and hi() the halves of a 128-bit
// product.
//
// Assembled where field_mulx_build.h says so; field_mulx_stub.cpp stands in
// elsewhere.

#include "curve/field_fold.h"
#include "curve/field_mulx_build.h"

#if TOLVERN_MULX_BUILT

// Entry and exit. endbr64 marks the entry as a target of indirect branches;
// each push and pop is described for unwinders and debuggers, at giving where
// the register lands below the stack pointer of the caller (the CFA).
.macro save reg, at
	push	\reg
	.cfi_adjust_cfa_offset 8
	.cfi_offset \reg, \at
.endm

.macro restore reg
	pop	\reg
	.cfi_adjust_cfa_offset -8
	.cfi_restore \reg
.endm

.macro function_begin name
	.text
	.p2align 4
	.globl	\name
	.hidden	\name
	.type	\name, @function
\name:
	.cfi_startproc
	endbr64
	save	%rbx, -16
	save	%r12, -24
	save	%r13, -32
	save	%r14, -40
	save	%r15, -48
.endm

.macro function_end name
	.cfi_endproc
	.size	\name, .-\name
.endm

// A row: rdx = the limb m that multiplies the row, both chains empty.
.macro row m
	xor	%eax, %eax
	mov	\m, %rdx
.endm

// One step of a row: lo(rdx [m]) joins the limb in lo on CF, hi(rdx [m]) the
// next limb, in hi, on OF.
.macro madd m, lo, hi
	mulx	\m, %rax, %rbx
	adcx	%rax, \lo
	adox	%rbx, \hi
.endm

// The last step of a row: lo(rdx [m]) joins the limb in lo; hi(rdx [m]) starts
// the new top limb in top, which takes both chains' last carries. The sum so
// far fits in the limbs up to top, so they cannot carry out of it.
.macro madd_last m, lo, top
	mulx	\m, %rax, \top
	adcx	%rax, \lo
	mov	$0, %eax		// not xor, which would clear the carries
	adox	%rax, \top
	adcx	%rax, \top
.endm

// Row i of the product, 1 <= i <= 7: rdx = a[i], and t0, ..., t7 hold w[i],
// ..., w[i+7]. Step j adds lo(a[i] b[j]) to w[i+j] and hi(a[i] b[j]) to
// w[i+j+1]. w[i] is final after step 0 and goes to the red zone; its register
// t0 then takes w[i+8].
.macro mul_row i, t0, t1, t2, t3, t4, t5, t6, t7
	row	8*\i(%rsi)
	madd	0(%rcx), \t0, \t1	// b[0]: w[i], w[i+1]
	mov	\t0, 8*\i-64(%rsp)	// w[i] final
	madd	8(%rcx), \t1, \t2	// b[1]: w[i+1], w[i+2]
	madd	16(%rcx), \t2, \t3	// b[2]: w[i+2], w[i+3]
	madd	24(%rcx), \t3, \t4	// b[3]: w[i+3], w[i+4]
	madd	32(%rcx), \t4, \t5	// b[4]: w[i+4], w[i+5]
	madd	40(%rcx), \t5, \t6	// b[5]: w[i+5], w[i+6]
	madd	48(%rcx), \t6, \t7	// b[6]: w[i+6], w[i+7]
	madd_last 56(%rcx), \t7, \t0	// b[7]: w[i+7], new w[i+8] in t0
.endm

// Squaring: two limbs of the products below the diagonal, w[k] and w[k+1],
// final, to the red zone at w[k]'s place.
.macro spill2 k, x, y
	mov	\x, 8*\k-128(%rsp)
	mov	\y, 8*\k-120(%rsp)
.endm

// Squaring: rax, rbx = lo(a[i]^2), hi(a[i]^2) for the limb at m.
.macro square m
	mov	\m, %rdx
	mulx	%rdx, %rax, %rbx
.endm

// Squaring: w[k] = 2 w[k] + x, the doubling's carry on CF (ADCX of a register
// with itself shifts the carry in and the top bit out), x's on OF. w[k] comes
// from the red zone and goes back there through rcx.
.macro double_mem k, x
	mov	8*\k-128(%rsp), %rcx
	adcx	%rcx, %rcx
	adox	\x, %rcx
	mov	%rcx, 8*\k-128(%rsp)
.endm

// The same for a limb of the high half, which stays in the register r.
.macro double_reg k, x, r
	mov	8*\k-128(%rsp), \r
	adcx	\r, \r
	adox	\x, \r
.endm

// One step of the first fold, limb k >= 1: rdx = 569, r holds w[8+k] and
// takes w[k] + lo(569 w[8+k]) on CF + hi(569 w[7+k]) (in) on OF;
// hi(569 w[8+k]) goes to out for the next limb.
.macro fold_step r, at, in, out
	mulx	\r, %rax, \out
	mov	\at(%rsp), \r		// r = w[k]
	adcx	%rax, \r
	adox	\in, \r
.endm

// The first fold. On entry r8, ..., r15 hold the high half w[8..15] and the
// red zone from low holds the low half w[0..7]. Leaves r8, ..., r15 =
// w[0..7] + 569 w[8..15] below the top word, the top word in rsi, and the last
// carries still on CF and OF.
.macro fold_high low
	mov	$TOLVERN_FIELD_FOLD, %edx
	xor	%eax, %eax
	mulx	%r8, %rax, %rbx		// 569 w[8]: lo to limb 0, hi (rbx) to limb 1
	mov	\low(%rsp), %r8		// r8 = w[0]
	adcx	%rax, %r8
	fold_step %r9, \low+8, %rbx, %rsi	// limb 1; hi(569 w[9]) in rsi
	fold_step %r10, \low+16, %rsi, %rbx	// limb 2; hi(569 w[10]) in rbx
	fold_step %r11, \low+24, %rbx, %rsi	// limb 3
	fold_step %r12, \low+32, %rsi, %rbx	// limb 4
	fold_step %r13, \low+40, %rbx, %rsi	// limb 5
	fold_step %r14, \low+48, %rsi, %rbx	// limb 6
	fold_step %r15, \low+56, %rbx, %rsi	// limb 7; hi(569 w[15]) in rsi
.endm

// The common tail: the top word (rsi) folds back as 569 rsi; a carry out of
// the top folds once more, and then it touches the lowest limb only. The
// result is stored and the saved registers come back.
.macro fold_store_return
	mov	$0, %eax
	adcx	%rax, %rsi		// rsi = the top word with both last carries
	adox	%rax, %rsi
	imul	$TOLVERN_FIELD_FOLD, %rsi, %rax
	add	%rax, %r8		// r8, ..., r15 += 569 rsi, one carry chain
	adc	$0, %r9
	adc	$0, %r10
	adc	$0, %r11
	adc	$0, %r12
	adc	$0, %r13
	adc	$0, %r14
	adc	$0, %r15
	sbb	%rax, %rax		// rax = 569 on a carry out of r15, else 0
	and	$TOLVERN_FIELD_FOLD, %eax
	add	%rax, %r8
	mov	%r8, 0(%rdi)
	mov	%r9, 8(%rdi)
	mov	%r10, 16(%rdi)
	mov	%r11, 24(%rdi)
	mov	%r12, 32(%rdi)
	mov	%r13, 40(%rdi)
	mov	%r14, 48(%rdi)
	mov	%r15, 56(%rdi)
	restore	%r15
	restore	%r14
	restore	%r13
	restore	%r12
	restore	%rbx
	ret
.endm

// r = a * b: rdi = r, rsi = a, rdx = b.
	function_begin tolvern_mulmod512_adx
	mov	%rdx, %rcx		// rcx = b: MULX takes its multiplier in rdx

	// Row 0, a[0] b[0..7], lands in empty registers: one carry chain.
	// w[0..7] in r8, ..., r15; r8 takes w[8] once w[0] is saved.
	mov	0(%rsi), %rdx		// rdx = a[0]
	mulx	0(%rcx), %r8, %r9	// r8 = w[0], r9 = hi(a[0] b[0])
	mov	%r8, -64(%rsp)		// w[0] final
	mulx	8(%rcx), %rax, %r10	// b[1]: lo to w[1] (r9), hi in r10
	add	%rax, %r9
	mulx	16(%rcx), %rax, %r11	// b[2]: lo to w[2] (r10), hi in r11
	adc	%rax, %r10
	mulx	24(%rcx), %rax, %r12	// b[3]: lo to w[3] (r11), hi in r12
	adc	%rax, %r11
	mulx	32(%rcx), %rax, %r13	// b[4]: lo to w[4] (r12), hi in r13
	adc	%rax, %r12
	mulx	40(%rcx), %rax, %r14	// b[5]: lo to w[5] (r13), hi in r14
	adc	%rax, %r13
	mulx	48(%rcx), %rax, %r15	// b[6]: lo to w[6] (r14), hi in r15
	adc	%rax, %r14
	mulx	56(%rcx), %rax, %r8	// b[7]: lo to w[7] (r15), hi = w[8] in r8
	adc	%rax, %r15
	adc	$0, %r8

	// Rows 1 to 7: the registers of w[i], ..., w[i+7]; w[i+8] takes the first.
	mul_row	1, %r9, %r10, %r11, %r12, %r13, %r14, %r15, %r8	// w[9] in r9
	mul_row	2, %r10, %r11, %r12, %r13, %r14, %r15, %r8, %r9	// w[10] in r10
	mul_row	3, %r11, %r12, %r13, %r14, %r15, %r8, %r9, %r10	// w[11] in r11
	mul_row	4, %r12, %r13, %r14, %r15, %r8, %r9, %r10, %r11	// w[12] in r12
	mul_row	5, %r13, %r14, %r15, %r8, %r9, %r10, %r11, %r12	// w[13] in r13
	mul_row	6, %r14, %r15, %r8, %r9, %r10, %r11, %r12, %r13	// w[14] in r14
	mul_row	7, %r15, %r8, %r9, %r10, %r11, %r12, %r13, %r14	// w[15] in r15

	// w[0..7] at -64(%rsp), w[8..15] in r8, ..., r15.
	fold_high -64
	fold_store_return
	function_end tolvern_mulmod512_adx

// r = a * a: rdi = r, rsi = a. Row i adds a[i] a[i+1..7] to w[2i+1..i+7]
// and starts w[i+8]; w[2i+1] and w[2i+2] are then final (w[0] stays 0).
	function_begin tolvern_sqrmod512_adx

	// Row 0 lands in empty registers: one carry chain. w[1..7] in r9, ...,
	// r15, w[8] in r8.
	mov	0(%rsi), %rdx		// rdx = a[0]
	mulx	8(%rsi), %r9, %r10	// a[1]: r9 = w[1], hi in r10
	mulx	16(%rsi), %rax, %r11	// a[2]: lo to w[2] (r10), hi in r11
	add	%rax, %r10
	mulx	24(%rsi), %rax, %r12	// a[3]: lo to w[3] (r11), hi in r12
	adc	%rax, %r11
	mulx	32(%rsi), %rax, %r13	// a[4]: lo to w[4] (r12), hi in r13
	adc	%rax, %r12
	mulx	40(%rsi), %rax, %r14	// a[5]: lo to w[5] (r13), hi in r14
	adc	%rax, %r13
	mulx	48(%rsi), %rax, %r15	// a[6]: lo to w[6] (r14), hi in r15
	adc	%rax, %r14
	mulx	56(%rsi), %rax, %r8	// a[7]: lo to w[7] (r15), hi = w[8] in r8
	adc	%rax, %r15
	adc	$0, %r8
	spill2	1, %r9, %r10		// w[1], w[2]

	row	8(%rsi)			// a[1]
	madd	16(%rsi), %r11, %r12	// a[2]: w[3], w[4]
	madd	24(%rsi), %r12, %r13	// a[3]: w[4], w[5]
	madd	32(%rsi), %r13, %r14	// a[4]: w[5], w[6]
	madd	40(%rsi), %r14, %r15	// a[5]: w[6], w[7]
	madd	48(%rsi), %r15, %r8	// a[6]: w[7], w[8]
	madd_last 56(%rsi), %r8, %r9	// a[7]: w[8], new w[9] in r9
	spill2	3, %r11, %r12		// w[3], w[4]

	row	16(%rsi)		// a[2]
	madd	24(%rsi), %r13, %r14	// a[3]: w[5], w[6]
	madd	32(%rsi), %r14, %r15	// a[4]: w[6], w[7]
	madd	40(%rsi), %r15, %r8	// a[5]: w[7], w[8]
	madd	48(%rsi), %r8, %r9	// a[6]: w[8], w[9]
	madd_last 56(%rsi), %r9, %r10	// a[7]: w[9], new w[10] in r10
	spill2	5, %r13, %r14		// w[5], w[6]

	row	24(%rsi)		// a[3]
	madd	32(%rsi), %r15, %r8	// a[4]: w[7], w[8]
	madd	40(%rsi), %r8, %r9	// a[5]: w[8], w[9]
	madd	48(%rsi), %r9, %r10	// a[6]: w[9], w[10]
	madd_last 56(%rsi), %r10, %r11	// a[7]: w[10], new w[11] in r11
	spill2	7, %r15, %r8		// w[7], w[8]

	row	32(%rsi)		// a[4]
	madd	40(%rsi), %r9, %r10	// a[5]: w[9], w[10]
	madd	48(%rsi), %r10, %r11	// a[6]: w[10], w[11]
	madd_last 56(%rsi), %r11, %r12	// a[7]: w[11], new w[12] in r12
	spill2	9, %r9, %r10		// w[9], w[10]

	row	40(%rsi)		// a[5]
	madd	48(%rsi), %r11, %r12	// a[6]: w[11], w[12]
	madd_last 56(%rsi), %r12, %r13	// a[7]: w[12], new w[13] in r13
	spill2	11, %r11, %r12		// w[11], w[12]

	row	48(%rsi)		// a[6]
	madd_last 56(%rsi), %r13, %r14	// a[7]: w[13], new w[14] in r14
	spill2	13, %r13, %r14		// w[13], w[14]

	// Doubled, plus the squares: w[2i] += lo(a[i]^2), w[2i+1] += hi(a[i]^2).
	// w[0..7] back to the red zone at -128(%rsp), w[8..15] into r8, ..., r15.
	xor	%eax, %eax
	square	0(%rsi)		// a[0]^2 onto w[0], w[1]
	mov	$0, %rcx		// w[0] = 0: row 0 started at w[1]
	adcx	%rcx, %rcx
	adox	%rax, %rcx
	mov	%rcx, -128(%rsp)
	double_mem 1, %rbx
	square	8(%rsi)		// a[1]^2 onto w[2], w[3]
	double_mem 2, %rax
	double_mem 3, %rbx
	square	16(%rsi)	// a[2]^2 onto w[4], w[5]
	double_mem 4, %rax
	double_mem 5, %rbx
	square	24(%rsi)	// a[3]^2 onto w[6], w[7]
	double_mem 6, %rax
	double_mem 7, %rbx
	square	32(%rsi)	// a[4]^2 onto w[8], w[9]
	double_reg 8, %rax, %r8
	double_reg 9, %rbx, %r9
	square	40(%rsi)	// a[5]^2 onto w[10], w[11]
	double_reg 10, %rax, %r10
	double_reg 11, %rbx, %r11
	square	48(%rsi)	// a[6]^2 onto w[12], w[13]
	double_reg 12, %rax, %r12
	double_reg 13, %rbx, %r13
	square	56(%rsi)	// a[7]^2 onto w[14], w[15]
	double_reg 14, %rax, %r14
	mov	$0, %r15		// w[15] = 0 doubled: the carry out of w[14]
	adcx	%r15, %r15
	adox	%rbx, %r15		// + hi(a[7]^2)

	// w[0..7] at -128(%rsp), w[8..15] in r8, ..., r15.
	fold_high -128
	fold_store_return
	function_end tolvern_sqrmod512_adx

#endif

#if defined(__x86_64__) && defined(__ELF__)
// The object is fit for indirect branch tracking and shadow stacks (IBT and
// SHSTK): the linker marks a library so only if every object says so. Stated
// whatever the flags, as the code does not depend on them.
	.pushsection .note.gnu.property, "a"
	.p2align 3
	.long	4			// name size
	.long	16			// descriptor size
	.long	5			// NT_GNU_PROPERTY_TYPE_0
	.asciz	"GNU"
	.long	0xc0000002		// GNU_PROPERTY_X86_FEATURE_1_AND
	.long	4			// data size
	.long	3			// IBT | SHSTK
	.p2align 3
	.popsection
#endif

#if defined(__ELF__)
// No executable stack: without this section the linker would assume one.
	.section .note.GNU-stack, "", %progbits
#endif
