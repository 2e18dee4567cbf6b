#pragma once
#include <optional>
#include <string>

// AES in ECB mode with PKCS#7 padding, the key being the UTF-8 bytes of a key text (16, 24 or
// 32 bytes: AES-128/192/256), and standard padded Base64 for the cipher text. This is the
// stored profile's format; changing any of it makes existing profiles unreadable.
namespace AesCipher {

// True when the key text has an AES key length: 16, 24 or 32 bytes.
bool validKeyText(const std::string& keyText);

// Base64 of the cipher text; empty if the key has no valid AES length.
std::string encrypt(const std::string& plain, const std::string& keyText);
// The plain text, or nothing if the input is not Base64, the key is wrong or the padding bad.
std::optional<std::string> decrypt(const std::string& base64, const std::string& keyText);

std::string base64Encode(const std::string& bytes);
// Hex text of the SHA-256 digest of the bytes.
std::string sha256Hex(const std::string& bytes);
std::optional<std::string> base64Decode(const std::string& text);

}  // namespace AesCipher
