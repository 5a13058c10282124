#include "binding/functions.hpp"

#include "encoding/hex.hpp"
#include "binding/wrappers.hpp"
#include "scheme/aggregate.hpp"
#include "scheme/digest.hpp"
#include "scheme/keys.hpp"
#include "scheme/signature.hpp"
#include "scheme/talon.hpp"

namespace tolvern::binding {

namespace {

template <std::size_t N>
constexpr FunctionDescription describe(const char* name, const char* const (&parameters)[N]) {
  return FunctionDescription{name, parameters};
}

constexpr const char* kData[] = {"data"};
constexpr const char* kBytes[] = {"bytes"};
constexpr const char* kSigningKey[] = {"signing_key"};
constexpr const char* kSign[] = {"hash", "signing_key"};
constexpr const char* kAggSign[] = {"hash", "secret_key", "agg_sign_public", "sign_secret"};
constexpr const char* kPublicKeys[] = {"public_keys"};
constexpr const char* kSignatures[] = {"signatures"};
constexpr const char* kVerify[] = {"hash", "signature", "verifying_key"};
constexpr const char* kExtract[] = {"digital_convert", "talon_public", "talon_secret"};
constexpr const char* kVerifyConvert[] = {"hash", "signature"};

constexpr FunctionDescription kDigestDescription = describe("digest", kData);
constexpr FunctionDescription kDigestUpdateDescription = describe("digest_update", kBytes);
constexpr FunctionDescription kMakeVerifyingKeyDescription =
    describe("make_verifying_key", kSigningKey);
constexpr FunctionDescription kSignDescription = describe("sign", kSign);
constexpr FunctionDescription kAggSignDescription = describe("agg_sign", kAggSign);
constexpr FunctionDescription kAggPublicKeysDescription = describe("agg_public_keys", kPublicKeys);
constexpr FunctionDescription kAggSignaturesDescription = describe("agg_signatures", kSignatures);
constexpr FunctionDescription kVerifyDescription = describe("verify", kVerify);
constexpr FunctionDescription kExtractDescription = describe("extract_digital_convert", kExtract);
constexpr FunctionDescription kVerifyConvertDescription =
    describe("verify_digital_convert", kVerifyConvert);
constexpr FunctionDescription kVec2hexDescription = describe("vec2hex", kData);
constexpr FunctionDescription kHex2vecDescription = describe("hex2vec", kData);

using B = ByteSequence;
using SB = SecretByteSequence;
using T = Text;
using ST = SecretText;

// The interpreter stores every entry as a PyCFunction and calls it by its flags.
template <typename Entry>
PyCFunction as_method(Entry entry) {
  return reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(entry));
}

constexpr int kFastCall = METH_FASTCALL | METH_KEYWORDS;

const PyMethodDef kMethods[] = {
    {"digest", as_method(fastcall_entry<kDigestDescription, &tolvern::_digest, B>), kFastCall,
     "digest(data)\n--\n\n"},
    {"digest_init", as_method(noargs_entry<&tolvern::digest_init>), METH_NOARGS,
     "digest_init()\n--\n\n"},
    {"digest_update", as_method(fastcall_entry<kDigestUpdateDescription, &tolvern::digest_update, B>),
     kFastCall, "digest_update(bytes)\n--\n\n"},
    {"digest_finalize", as_method(noargs_entry<&tolvern::digest_finalize>), METH_NOARGS,
     "digest_finalize()\n--\n\n"},
    {"make_signing_key", as_method(noargs_entry<&tolvern::_make_signing_key>), METH_NOARGS,
     "make_signing_key()\n--\n\n"},
    {"make_verifying_key",
     as_method(fastcall_entry<kMakeVerifyingKeyDescription, &tolvern::_make_verifying_key, SB>),
     kFastCall, "make_verifying_key(signing_key)\n--\n\n"},
    {"make_keypair", as_method(noargs_entry<&tolvern::_make_keypair>), METH_NOARGS,
     "make_keypair()\n--\n\n"},
    {"sign", as_method(fastcall_entry<kSignDescription, &tolvern::_sign, B, SB>), kFastCall,
     "sign(hash, signing_key)\n--\n\n"},
    {"agg_sign", as_method(fastcall_entry<kAggSignDescription, &tolvern::_agg_sign, B, SB, B, SB>),
     kFastCall, "agg_sign(hash, secret_key, agg_sign_public, sign_secret)\n--\n\n"},
    {"agg_public_keys",
     as_method(fastcall_entry<kAggPublicKeysDescription, &tolvern::_agg_public_keys, B>), kFastCall,
     "agg_public_keys(public_keys)\n--\n\n"},
    {"agg_signatures",
     as_method(fastcall_entry<kAggSignaturesDescription, &tolvern::_agg_signatures, B>), kFastCall,
     "agg_signatures(signatures)\n--\n\n"},
    {"verify", as_method(fastcall_entry<kVerifyDescription, &tolvern::verify, B, B, B>), kFastCall,
     "verify(hash, signature, verifying_key)\n--\n\n"},
    {"make_talon", as_method(noargs_entry<&tolvern::make_talon>), METH_NOARGS,
     "make_talon()\n--\n\n"},
    {"extract_digital_convert",
     as_method(fastcall_entry<kExtractDescription, &tolvern::extract_digital_convert, T, T, ST>),
     kFastCall,
     "extract_digital_convert(digital_convert, talon_public, talon_secret)\n--\n\n"},
    {"verify_digital_convert",
     as_method(fastcall_entry<kVerifyConvertDescription, &tolvern::verify_digital_convert, B, B>),
     kFastCall, "verify_digital_convert(hash, signature)\n--\n\n"},
    {"vec2hex", as_method(fastcall_entry<kVec2hexDescription, &tolvern::vec2hex, B>), kFastCall,
     "vec2hex(data)\n--\n\n"},
    {"hex2vec", as_method(fastcall_entry<kHex2vecDescription, &tolvern::hex2vec, T>), kFastCall,
     "hex2vec(data)\n--\n\n"},
};

}  // namespace

std::span<const PyMethodDef> method_table() { return kMethods; }

}  // namespace tolvern::binding
