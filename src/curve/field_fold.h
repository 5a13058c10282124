/* 2^512 mod p, the number the field's reduction multiplies the bits above
   2^512 by, for field_mulx.S; field.hpp checks it against p. Plain
   preprocessor, for the assembler file and for C++ alike. */
#ifndef TOLVERN_CURVE_FIELD_FOLD_H
#define TOLVERN_CURVE_FIELD_FOLD_H

#define TOLVERN_FIELD_FOLD 569

#endif
