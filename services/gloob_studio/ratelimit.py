"""Per-address limits on the intake, kept in memory only: addresses are never
written anywhere, and one is forgotten as soon as its bucket is full again."""

from __future__ import annotations

import threading
import time


class RateLimiter:
    """A token bucket per address: `burst` requests at once, then one every
    `interval` seconds. burst 0 switches the limit off."""

    MAX_ADDRESSES = 100_000

    def __init__(self, burst: int, interval: float, clock=time.monotonic):
        self.burst = burst
        self.interval = interval
        self.clock = clock
        self.buckets: dict[str, tuple[float, float]] = {}
        self.lock = threading.Lock()

    def allow(self, address: str) -> tuple[bool, int]:
        """Whether a request from the address may go on now; when not, the
        whole seconds until it may."""
        if self.burst <= 0:
            return True, 0
        now = self.clock()
        with self.lock:
            tokens, last = self.buckets.get(address, (float(self.burst), now))
            tokens = min(float(self.burst), tokens + (now - last) / self.interval)
            if tokens >= 1.0:
                self.buckets[address] = (tokens - 1.0, now)
                allowed, wait = True, 0
            else:
                self.buckets[address] = (tokens, now)
                allowed, wait = False, int((1.0 - tokens) * self.interval) + 1
            if len(self.buckets) > self.MAX_ADDRESSES:
                self._forget_full(now)
        return allowed, wait

    def _forget_full(self, now: float) -> None:
        full = [a for a, (t, last) in self.buckets.items() if t + (now - last) / self.interval >= self.burst]
        for address in full:
            del self.buckets[address]
        if len(self.buckets) > self.MAX_ADDRESSES:
            # A flood of distinct addresses: start over rather than grow without bound.
            self.buckets.clear()
