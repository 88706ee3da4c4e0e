/*
 * Declares one extern "C" entry point per fuzz harness from a single X-macro list; the regression
 * test expands the same list to find each corpus folder and call each harness, so a harness is
 * added by adding one X line here.
 */
#pragma once

#include <cstddef>
#include <cstdint>

// Every harness, under the name the regression build gives its LLVMFuzzerTestOneInput;
// the corpus folder of each is named after it.
#define MARLOVAN_FUZZ_TARGETS(X)                                                                   \
    X(settings_packets)                                                                            \
    X(settings_file)                                                                               \
    X(config_file)                                                                                 \
    X(cli_json)                                                                                    \
    X(joystick_report)                                                                             \
    X(samba_monitor)                                                                               \
    X(udev_properties)                                                                             \
    X(serial_receive)                                                                              \
    X(firmware_verify)

// Expands each X entry to one declaration: X(cli_json) becomes extern "C" int fuzz_cli_json(const
// std::uint8_t*, std::size_t).
#define MARLOVAN_DECLARE_FUZZ_TARGET(name)                                                         \
    extern "C" int fuzz_##name(const std::uint8_t* data, std::size_t size);
MARLOVAN_FUZZ_TARGETS(MARLOVAN_DECLARE_FUZZ_TARGET)
#undef MARLOVAN_DECLARE_FUZZ_TARGET
