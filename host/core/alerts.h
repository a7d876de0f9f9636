// Alerts the host has shown to the user (the ADM Basic alert), kept in order
// so that tests and tools can see exactly what the user was told.
#pragma once
#include <string>
#include <vector>

namespace host {

/// Records one alert's text; the ADM Basic alert calls this.
void RecordAlert(std::string text);

/// Every alert since the host was last reset, oldest first.
const std::vector<std::string>& Alerts();

/// Forgets the recorded alerts.
void ClearAlerts();

}  // namespace host
