#pragma once
// The installation's key of the fuzz targets: a fixed one, so that the seeds' tokens decrypt.

// The key, in URL-safe base64.
inline constexpr const char* FUZZ_FERNET_KEY = "cw_0x689RpI-jtRR7oE8h_eQsKImvJapLeSbXpwF4e4=";

// Makes FUZZ_FERNET_KEY the installation's key of this process.
void BvFuzzUseKey();
