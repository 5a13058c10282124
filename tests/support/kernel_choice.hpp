#pragma once
// The kernels a test run chooses through TOLVERN_TEST_KERNELS.
namespace tolvern::test {

// The features the kernels use, given the choice text (nullptr when it is
// unset: all detected) and the features the processor reports (detected).
// The text is "portable" for none, or a comma-separated list of avx2, avx512f,
// bmi2_adx and avx512_vbmi_gfni, each used where detected, and of
// force:bmi2_adx, the MULX/ADX product even where CPUID hides it: for
// valgrind, which executes MULX, ADCX and ADOX but reports no ADX. Panics on
// an unknown name, on forcing anything else, and on forcing where the
// routines do not run (outside valgrind: where CPUID does not report them).
unsigned choose_kernels(const char* choice, unsigned detected);

}  // namespace tolvern::test
