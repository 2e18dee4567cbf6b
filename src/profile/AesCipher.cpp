/*
 * Encrypts text to Base64 and back through OpenSSL's EVP interface, and offers the Base64 and
 * SHA-256 helpers on their own. Both directions share run, which differs only by a flag; encrypt
 * encodes its result, while decrypt decodes and checks the block size first. Failures come back as
 * an empty string or nullopt, so callers must test the result.
 */
#include "profile/AesCipher.h"

#include <openssl/evp.h>

#include <memory>
#include <vector>

#include "engine/core/Log.h"

namespace AesCipher {
namespace {

// The key length alone selects the AES variant. Null marks an unusable length, which validKeyText
// relies on too.
const EVP_CIPHER* cipherFor(size_t keyBytes) {
  switch (keyBytes) {
    case 16:
      return EVP_aes_128_ecb();
    case 24:
      return EVP_aes_192_ecb();
    case 32:
      return EVP_aes_256_ecb();
    default:
      return nullptr;
  }
}

using CipherCtx = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

std::optional<std::string> run(const std::string& input, const std::string& keyText,
                               bool encrypting) {
  const EVP_CIPHER* cipher = cipherFor(keyText.size());
  if (!cipher) {
    engine::Log::Error("cipher key must be 16, 24 or 32 bytes, got ", keyText.size());
    return std::nullopt;
  }
  CipherCtx ctx(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
  if (!ctx) return std::nullopt;
  const auto* key = reinterpret_cast<const unsigned char*>(keyText.data());
  // The IV is null because ECB uses none.
  if (EVP_CipherInit_ex(ctx.get(), cipher, nullptr, key, nullptr, encrypting ? 1 : 0) != 1)
    return std::nullopt;
  EVP_CIPHER_CTX_set_padding(ctx.get(), 1);  // PKCS#7
  // Padding adds 1 to 16 bytes, so the output can outgrow the input: 16 bytes encrypt to 32.
  std::vector<unsigned char> out(input.size() + 32);
  int written = 0;
  int finalLen = 0;
  if (EVP_CipherUpdate(ctx.get(), out.data(), &written,
                       reinterpret_cast<const unsigned char*>(input.data()),
                       static_cast<int>(input.size())) != 1)
    return std::nullopt;
  // Writes the last block after the bytes already produced. When decrypting, this call checks the
  // padding, which is where a wrong key normally shows.
  if (EVP_CipherFinal_ex(ctx.get(), out.data() + written, &finalLen) != 1) return std::nullopt;
  return std::string(reinterpret_cast<const char*>(out.data()),
                     static_cast<size_t>(written + finalLen));
}

bool isBase64Char(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' ||
         c == '/';
}

}  // namespace

bool validKeyText(const std::string& keyText) {
  return cipherFor(keyText.size()) != nullptr;
}

std::string sha256Hex(const std::string& bytes) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  if (EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_sha256(), nullptr) != 1)
    return {};
  static const char* const hex = "0123456789abcdef";
  std::string out;
  for (unsigned int i = 0; i < length; ++i) {
    // High half first, so byte 0x3f becomes "3f"; the 32-byte digest gives 64 characters.
    out += hex[digest[i] >> 4];
    out += hex[digest[i] & 15];
  }
  return out;
}

std::string base64Encode(const std::string& bytes) {
  // Every started group of 3 bytes takes 4 characters, and EVP_EncodeBlock adds a terminating
  // zero, hence the extra byte. For 5 bytes that is 9, and resize leaves 8.
  std::string out(4 * ((bytes.size() + 2) / 3) + 1, '\0');
  const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                reinterpret_cast<const unsigned char*>(bytes.data()),
                                static_cast<int>(bytes.size()));
  out.resize(static_cast<size_t>(n));
  return out;
}

std::optional<std::string> base64Decode(const std::string& text) {
  // Once this has passed, the text has at least 4 characters, so `text.size() - 2` below cannot
  // wrap.
  if (text.empty() || text.size() % 4 != 0) return std::nullopt;
  size_t padding = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '=') {
      // '=' only at the end, at most two.
      if (i < text.size() - 2) return std::nullopt;
      ++padding;
    } else if (padding > 0 || !isBase64Char(c)) {
      return std::nullopt;
    }
  }
  // Sized for the unpadded case: 8 characters reserve 6 bytes, and one '=' later trims that to 5.
  std::string out(text.size() / 4 * 3, '\0');
  const int n = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                reinterpret_cast<const unsigned char*>(text.data()),
                                static_cast<int>(text.size()));
  if (n < 0) return std::nullopt;
  // EVP_DecodeBlock counts the '=' padding as decoded bytes.
  out.resize(static_cast<size_t>(n) - padding);
  return out;
}

std::string encrypt(const std::string& plain, const std::string& keyText) {
  auto cipherText = run(plain, keyText, true);
  // Even an empty plain text encrypts to one padding block, so an empty result can only mean
  // failure.
  return cipherText ? base64Encode(*cipherText) : std::string();
}

std::optional<std::string> decrypt(const std::string& base64, const std::string& keyText) {
  auto bytes = base64Decode(base64);
  if (!bytes) return std::nullopt;
  // Cipher text comes in whole 16-byte blocks, never fewer than one; anything else is refused
  // before the cipher runs.
  if (bytes->empty() || bytes->size() % 16 != 0) return std::nullopt;
  return run(*bytes, keyText, false);
}

}  // namespace AesCipher
