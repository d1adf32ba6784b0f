#!/usr/bin/env bash
# How many tests ctest runs at once: two per core, since the namespace tests mostly wait on
# timers and on the simulated devices; at most eight, as many side by side as has been tried.
jobs=$(($(nproc) * 2))
echo $((jobs > 8 ? 8 : jobs))
