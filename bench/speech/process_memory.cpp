/*
 * Reads this process's resident and peak resident memory from /proc/self/status, and asks the
 * kernel to start a new peak.
 */
#include "process_memory.h"

#include <fstream>
#include <string>

namespace {

long long statusField(const std::string &name)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(name + ':', 0) == 0)
            return std::stoll(line.substr(name.size() + 1)) * 1024;
    }
    return -1;
}

} // namespace

long long residentBytes() { return statusField("VmRSS"); }
long long peakResidentBytes() { return statusField("VmHWM"); }

bool resetPeak()
{
    std::ofstream refs("/proc/self/clear_refs");
    refs << "5";
    return bool(refs.flush());
}
