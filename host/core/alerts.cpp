/*
 * Keeps the alert texts in one function-local static vector, built on first use, which recording,
 * reading and clearing all share.
 */
#include "host/core/alerts.h"

#include <utility>

namespace host {

namespace {
std::vector<std::string>& AlertList() {
  static std::vector<std::string> alerts;
  return alerts;
}
}  // namespace

void RecordAlert(std::string text) { AlertList().push_back(std::move(text)); }

const std::vector<std::string>& Alerts() { return AlertList(); }

void ClearAlerts() { AlertList().clear(); }

}  // namespace host
