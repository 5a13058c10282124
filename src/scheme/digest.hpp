#pragma once
// Streebog-512 in the module's hash byte order: message and hash written most
// significant byte first, as GOST R 34.11-2012 prints its examples.
// Variable time on the portable kernel: public messages only.
#include "common/bytes.hpp"

namespace tolvern {

Bytes _digest(const Bytes& data);

// The process-wide running digest (HASHER). Chunk c fed after chunks a, b
// lands above them: the message written out is c || b || a.
void digest_init();
// Aborts when no running digest was ever started.
void digest_update(Bytes bytes);
// The hash so far, leaving the running state untouched; empty when none was started.
Bytes digest_finalize();

}  // namespace tolvern
