#!/usr/bin/env python3
# draws.py -- writes down the generator's draws from its rule, for the table of draws_test.cpp.
#
# Not part of the build: run once by hand, its output pasted into the test. It knows nothing of
# the game's code, only the rule of one step on the 15-bit state s:
#   t = s XOR (s >> 7);  t = t XOR ((t AND 0xFF) << 8), in 16 bits;  t = t AND 0x7FFF
# and a draw from lo..hi is lo + t mod (hi - lo + 1). The seed is the clock's low 15 bits.

def step(s):
    t = s ^ (s >> 7)
    t = (t ^ ((t & 0xFF) << 8)) & 0xFFFF
    return t & 0x7FFF

def states(seed, n):
    out, s = [], seed
    for _ in range(n):
        s = step(s)
        out.append(s)
    return out

def draw(state, lo, hi):
    return lo + state % (hi - lo + 1)

# The rule's own claims: one map of the 32768 states, 0 fixed, one cycle of all the others.
assert sorted(step(s) for s in range(32768)) == list(range(32768))
assert step(0) == 0
assert len(set(states(1, 32767))) == 32767 and states(1, 32767)[-1] == 1
assert states(1, 2) == [257, 515]

SEEDS = [1, 2, 127, 128, 4321, 12345, 21845, 32767]
print("// seed, its first eight states, the states after 10000, 32766 and 32767 draws")
for seed in SEEDS:
    st = states(seed, 32767)
    print("    {%d, {%s}, %d, %d, %d}," % (seed, ", ".join(map(str, st[:8])), st[9999], st[32765],
                                           st[32766]))

RANGES = [(0, 1000), (970, 995), (-3, 3), (0, 9), (-9, 0), (-9, 9), (0, 16), (25, 80),
          (7, 7), (-32768, 32767), (-32768, -32768), (32767, 32767), (-1000, -1)]
DRAW_SEEDS = [(1, RANGES), (4321, RANGES[:8]), (32767, [(0, 1000), (-9, 9), (-32768, 32767)]),
              (0, [(0, 1000), (-9, 9), (25, 80), (-32768, 32767)])]
print("// seed, lo, hi, the first six draws from the seed")
for seed, ranges in DRAW_SEEDS:
    st = states(seed, 6)
    for lo, hi in ranges:
        print("    {%d, %d, %d, {%s}}," % (seed, lo, hi, ", ".join(str(draw(s, lo, hi)) for s in st)))

print("// seed, draw number n, lo, hi, the n-th draw")
for seed, n, lo, hi in [(1, 10000, 0, 1000), (4321, 10000, -9, 9), (12345, 20000, 0, 16),
                        (1, 32767, 0, 1000), (1, 32768, 0, 1000), (32767, 16384, 25, 80)]:
    s = seed
    for _ in range(n):
        s = step(s)
    print("    {%d, %d, %d, %d, %d}," % (seed, n, lo, hi, draw(s, lo, hi)))

print("// the clock's count at seeding, the state it seeds")
for clock in [0, 1, 4321, 32767, 32768, 32769, 40000, 65535, 65536, 1573039, 0xFFFFFFFF]:
    print("    {%uu, %d}," % (clock, clock & 0x7FFF))
