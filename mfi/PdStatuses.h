// The firmware statuses the drive data acts on.
#pragma once

constexpr int kStatusNoSuchDevice = 12;
constexpr int kStatusPowerUpdateBusy = 85;
constexpr int kStatusOtherPowerUpdateBusy = 86;
