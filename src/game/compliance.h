#pragma once
// The texts a store release in China requires, and the record that the player accepted the terms.
#include <QString>
#include <string>

namespace yc {

class Compliance {
 public:
  static constexpr const char* TERMS_FILE = "compliance.json";
  static const char* const OPERATOR;
  static const char* const CONTACT;
  static const char* const POLICY_URL;
  static const char* const ICP_NO;
  static const char* const ICP_SITE;
  static const char* const AGE_TIP;
  static const char* const HEALTH_TIP;
  // The terms and privacy summary shown in the terms modal (plain text).
  static const std::string& SUMMARY();

  static QString terms_path();
  // True only when the record exists, parses as an object and its `accepted` is true.
  static bool accepted();
  // Writes the record with the present version and local time; a failed write changes nothing.
  static bool accept();
  // Deletes the record, so that the terms are asked again at the next start.
  static void revoke();
  // A constant not yet filled in begins with "【".
  static bool is_placeholder(const char* value);
};

}  // namespace yc
