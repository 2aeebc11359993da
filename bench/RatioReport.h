// The console report, with each engine benchmark's time turned into nanoseconds per frame,
// and after the run a summary of the ratios the targets are stated in.
#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <ostream>
#include <string>

namespace ondrel::bench {

class RatioReporter : public benchmark::ConsoleReporter {
  public:
    RatioReporter() : ConsoleReporter(OO_Tabular) {}
    void ReportRuns(const std::vector<Run>& runs) override;
    void printSummary(std::ostream& out) const;

  private:
    double perFrame(const std::string& name) const;
    double perCall(const std::string& name) const;

    std::map<std::string, double> nsPerFrame;
    std::map<std::string, double> nsPerCall;
};

}  // namespace ondrel::bench
