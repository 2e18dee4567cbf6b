#pragma once
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/json/Record.h"
#include "engine/prefs/PlayerPrefs.h"
#include "profile/AesCipher.h"

// Keeps one record under one preferences key: JSON, encrypted with AES-ECB/PKCS#7 under the
// key text's bytes, stored as Base64 text.
class DataStorageHelper {
 public:
  enum class LoadStatus { Missing, Loaded, Unreadable };
  template <typename T>
  struct LoadResult {
    LoadStatus status = LoadStatus::Missing;
    std::optional<T> value;
    std::string stored;  // the stored text, kept for an unreadable value
    std::string error;
    // Loaded leniently: the members that could not be read and kept their default.
    std::vector<std::string> problems;
  };

  // Deliberate: a save that cannot encrypt (a key of the wrong length) is reported as a
  // failure and leaves the stored value as it was, instead of writing an empty value over it.
  template <typename T>
  static bool saveData(const std::string& storageKey, const std::string& secretKey, const T& obj) {
    const std::string text = engine::stringifyJson(obj);
    if (text.empty()) return false;
    const std::string dense = ConductEncryption(text, secretKey);
    if (dense.empty()) {
      engine::Log::Error("profile not saved: it could not be encrypted");
      return false;
    }
    engine::PlayerPrefs::SetString(storageKey, dense);
    return engine::PlayerPrefs::Save();
  }

  // Missing, or the record; an unreadable value is reported with its text and the reason.
  // Members missing from the stored text keep the values of `defaults`. With `lenient`, a
  // member that cannot be read keeps its default too and is listed in `problems`; only a value
  // that does not decode, decrypt or parse as a JSON object is then unreadable.
  template <typename T>
  static LoadResult<T> loadData(const std::string& storageKey, const std::string& secretKey,
                                const T& defaults = T{}, bool lenient = false) {
    LoadResult<T> result;
    result.stored = engine::PlayerPrefs::GetString(storageKey, "");
    if (result.stored.empty()) return result;
    auto plain = ConductDecrypt(result.stored, secretKey);
    if (!plain) {
      result.status = LoadStatus::Unreadable;
      result.error = "not Base64, or does not decrypt with the key";
      return result;
    }
    T record = defaults;
    engine::JsonReadIssues issues;
    issues.lenient = lenient;
    if (!engine::tryParseJson(*plain, record, &result.error, &issues)) {
      result.status = LoadStatus::Unreadable;
      return result;
    }
    result.problems = std::move(issues.problems);
    result.status = LoadStatus::Loaded;
    result.value = std::move(record);
    return result;
  }

  // The record, or nothing when nothing (readable) is stored.
  template <typename T>
  static std::optional<T> getData(const std::string& storageKey, const std::string& secretKey) {
    return loadData<T>(storageKey, secretKey).value;
  }

  static std::string ConductEncryption(const std::string& input, const std::string& keyValue) {
    return AesCipher::encrypt(input, keyValue);
  }
  static std::optional<std::string> ConductDecrypt(const std::string& valueDense,
                                                   const std::string& keyValue) {
    return AesCipher::decrypt(valueDense, keyValue);
  }
};
