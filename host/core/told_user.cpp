// The alerts and the warnings, each one Recorder.
#include <iostream>
#include <utility>

#include "host/core/alerts.h"
#include "host/core/recorder.h"
#include "host/core/warnings.h"

namespace host {

namespace {

// Each recorder is a function-local static built on first use, so it is ready even when called
// during other static initialisation.
Recorder& AlertRecorder() {
  static Recorder alerts;
  return alerts;
}

Recorder& WarningRecorder() {
  static Recorder warnings;
  return warnings;
}

}  // namespace

void RecordAlert(std::string text) { AlertRecorder().Record(std::move(text)); }

const std::vector<std::string>& Alerts() { return AlertRecorder().Texts(); }

void ClearAlerts() { AlertRecorder().Clear(); }

// Each warning is printed to standard error at once and also kept for Warnings(); ClearWarnings
// empties only the kept list.
void Warn(std::string text) {
  std::cerr << "tidyline host: warning: " << text << '\n';
  WarningRecorder().Record(std::move(text));
}

const std::vector<std::string>& Warnings() { return WarningRecorder().Texts(); }

void ClearWarnings() { WarningRecorder().Clear(); }

}  // namespace host
