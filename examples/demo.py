"""A short walk through tolvern: keys, a digest, a signature, two parties
signing together, and a talon."""
import base64

import tolvern

def show(label, data):
    text = tolvern.vec2hex(data)
    print(f"{label:<34} {text[:32]}...{text[-8:]} ({len(data)} bytes)")

pair = tolvern.make_keypair()
signing_key, verifying_key = pair[:64], pair[64:]
show("signing key", signing_key)
show("verifying key", verifying_key)

message = "Hello from tolvern".encode()
hash_ = tolvern.digest(message)
show("Streebog-512 of the message", hash_)

signature = tolvern.sign(hash_, signing_key)
show("signature (r || s)", signature)
print("signature verifies:               ", tolvern.verify(hash_, signature, verifying_key))
print("verifies for another message:     ", tolvern.verify(tolvern.digest(b"other"), signature, verifying_key))

# Two parties: each has a key pair and a secret nonce; r comes from the sum of
# the nonce points, each party signs its share, the shares add up.
parties = [tolvern.make_keypair() for _ in range(2)]
nonces = [tolvern.make_signing_key() for _ in range(2)]
nonce_point = tolvern.agg_public_keys(sum((tolvern.make_verifying_key(k) for k in nonces), []))
joint_key = tolvern.agg_public_keys(sum((p[64:] for p in parties), []))
r = nonce_point[:64]
shares = [tolvern.agg_sign(hash_, p[:64], r, k) for p, k in zip(parties, nonces)]
r_reduced = tolvern.agg_signatures(r)  # r mod q, in the signature's 64-byte form
joint_signature = r_reduced + tolvern.agg_signatures(sum(shares, []))
show("aggregated verifying key", joint_key)
show("two-party signature", joint_signature)
print("two-party signature verifies:     ", tolvern.verify(hash_, joint_signature, joint_key))

talon = tolvern.make_talon()
secret, public = talon.split("\n")
print(f"talon: {len(talon)} characters: secret half {len(secret)}, line feed, public half {len(public)}")
secret_bytes = list(base64.urlsafe_b64decode(secret + "=" * (-len(secret) % 4)))
public_bytes = list(base64.urlsafe_b64decode(public + "=" * (-len(public) % 4)))
print("public half is the secret's key:  ", tolvern.make_verifying_key(secret_bytes) == public_bytes)
