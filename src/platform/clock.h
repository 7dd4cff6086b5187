// The monotonic timer of the conversion run.
#pragma once

// Seconds from an arbitrary fixed start, from a monotonic clock.
double clockSeconds();
