#include "binding/functions.hpp"

#include "binding/method_definition.hpp"
#include "encoding/hex.hpp"
#include "scheme/aggregate.hpp"
#include "scheme/digest.hpp"
#include "scheme/keys.hpp"
#include "scheme/signature.hpp"
#include "scheme/talon.hpp"

namespace tolvern::binding {

namespace {

// One declaration per module function, in registration order. Secrets
// arrive in wiping containers: the secret argument kinds. The functions refer
// to their rows for as long as they live, so the rows live as long as the
// library; the interpreter takes them by non-const pointer, hence no const.
// Not constinit: a function pointer cast is no constant expression.
PyMethodDef kMethods[] = {
    method_definition<"digest", &_digest, ByteArgument<"data">>(),
    method_definition<"digest_init", &digest_init>(),
    method_definition<"digest_update", &digest_update, ByteArgument<"bytes">>(),
    method_definition<"digest_finalize", &digest_finalize>(),
    method_definition<"make_signing_key", &_make_signing_key>(),
    method_definition<"make_verifying_key", &_make_verifying_key,
                      SecretByteArgument<"signing_key">>(),
    method_definition<"make_keypair", &_make_keypair>(),
    method_definition<"sign", &_sign, ByteArgument<"hash">, SecretByteArgument<"signing_key">>(),
    method_definition<"agg_sign", &_agg_sign, ByteArgument<"hash">,
                      SecretByteArgument<"secret_key">, ByteArgument<"agg_sign_public">,
                      SecretByteArgument<"sign_secret">>(),
    method_definition<"agg_public_keys", &_agg_public_keys, ByteArgument<"public_keys">>(),
    method_definition<"agg_signatures", &_agg_signatures, ByteArgument<"signatures">>(),
    method_definition<"verify", &verify, ByteArgument<"hash">, ByteArgument<"signature">,
                      ByteArgument<"verifying_key">>(),
    method_definition<"make_talon", &make_talon>(),
    method_definition<"extract_digital_convert", &extract_digital_convert,
                      TextArgument<"digital_convert">, TextArgument<"talon_public">,
                      SecretTextArgument<"talon_secret">>(),
    method_definition<"verify_digital_convert", &verify_digital_convert, ByteArgument<"hash">,
                      ByteArgument<"signature">>(),
    method_definition<"vec2hex", &vec2hex, ByteArgument<"data">>(),
    method_definition<"hex2vec", &hex2vec, TextArgument<"data">>(),
};

}  // namespace

std::span<PyMethodDef> method_table() { return kMethods; }

}  // namespace tolvern::binding
