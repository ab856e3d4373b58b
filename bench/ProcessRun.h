#pragma once

#include <string>
#include <vector>

// One run of a program to its end, as the shell's time sees it.
struct ProcessRun {
    double wallSeconds = 0;    // from the spawn to the exit
    double cpuSeconds = 0;     // user and system time of the process
    long peakResidentKiB = 0;  // with PeakMemory only: what /usr/bin/time reports
    int exitCode = -1;

    // Runs the program (no shell) with its output discarded; raises when it does not exit with 0.
    static ProcessRun Of(const std::vector<std::string>& argv);
    // The same under /usr/bin/time for its peak resident memory. Not read from wait4 here: a child
    // spawned from this process starts with this process's own peak, and the benchmarks are large.
    static ProcessRun PeakMemoryOf(const std::vector<std::string>& argv);
};

// The built game binary, beside the benchmarks.
std::string CardrowBinary();
