#include "client/state/hero_modifiers.h"

#include <algorithm>

namespace {

// While the lock is set a value does not replace one of its own sign; otherwise the lock
// takes the new lock value. 1 when the new value may go on.
int passLock(int16_t v, uint16_t& flags, uint16_t lock, int a, int c) {
    if (flags & lock) {
        if ((a > 0 && v > 0) || (a < 0 && v < 0)) return 0;
    }
    flags = static_cast<uint16_t>(c ? (flags | lock) : (flags & ~lock));
    return 1;
}

void cancel(int16_t& v, int16_t& t, uint16_t& flags, uint16_t lock, int clearLock) {
    v = 0;
    t = 0;
    if (clearLock) flags = static_cast<uint16_t>(flags & ~lock);
}

void longer(int16_t& t, int b) { t = static_cast<int16_t>(std::max<int>(t, b)); }

void set(int16_t& v, int16_t& t, int a, int b) {
    v = static_cast<int16_t>(a);
    t = static_cast<int16_t>(b);
}

// A buff against a held value, the same for the replace and the cancel rule: it cancels a
// debuff it outweighs (and stops there), lengthens an equal buff, replaces a weaker one.
void applyBuff(int16_t& v, int16_t& t, uint16_t& flags, uint16_t lock, int a, int b, int clearLock) {
    if (v < 0) {
        if (a >= -v) cancel(v, t, flags, lock, clearLock);
        return;
    }
    if (v == a)
        longer(t, b);
    else if (v < a)
        set(v, t, a, b);
}

}  // namespace

void applyReplaceRule(int16_t& v, int16_t& t, uint16_t& flags, uint16_t lock, int a, int b, int c, int clearLockOnCancel) {
    if (!passLock(v, flags, lock, a, c)) return;
    if (a >= 0) {
        applyBuff(v, t, flags, lock, a, b, clearLockOnCancel);
        return;
    }
    if (v <= 0 && v == a) longer(t, b);
    if (v > 0 && -a >= v) cancel(v, t, flags, lock, clearLockOnCancel);
    // A debuff always replaces a buff or a weaker debuff.
    if (v > a) set(v, t, a, b);
}

void applyCancelRule(int16_t& v, int16_t& t, uint16_t& flags, uint16_t lock, int a, int b, int c) {
    if (!passLock(v, flags, lock, a, c)) return;
    if (a >= 0) {
        applyBuff(v, t, flags, lock, a, b, 0);
        return;
    }
    // A debuff only cancels a buff; against a debuff the stronger one holds.
    if (v > 0)
        cancel(v, t, flags, lock, 0);
    else if (a < v)
        set(v, t, a, b);
    else if (a == v)
        longer(t, b);
}

void applyRaiseRule(int16_t& v, int16_t& t, uint16_t& flags, uint16_t lock, int a, int b, int c) {
    if (!passLock(v, flags, lock, a, c)) return;
    if (v >= 0) {
        if (a > v)
            set(v, t, a, b);
        else if (a == v)
            longer(t, b);
        return;
    }
    if (a >= -v) cancel(v, t, flags, lock, 0);
}

namespace {

// Lowers a countdown by 1 when nonzero; 1 when it reached 0 now.
int countDown(int16_t& t) {
    if (t <= 0) return 0;
    --t;
    return t == 0;
}

}  // namespace

int StatModifier::tick() {
    if (!countDown(timeLeft)) return 0;
    timed = 0;
    timedFlags = static_cast<uint16_t>(timedFlags & ~1u);
    return 1;
}

int TimedValue::tick() {
    if (!countDown(timeLeft)) return 0;
    value = 0;
    flags = static_cast<uint16_t>(flags & ~1u);
    return 1;
}

void TimedPair::tick(int withSecond) {
    if (countDown(flatTime)) {
        flatTimed = 0;
        flags = static_cast<uint16_t>(flags & ~1u);
        return;
    }
    if (countDown(percentTime)) {
        percentTimed = 0;
        flags = static_cast<uint16_t>(flags & ~2u);
        return;
    }
    if (withSecond && countDown(percent2Time)) {
        percent2Timed = 0;
        flags = static_cast<uint16_t>(flags & ~4u);
    }
}

void TimedPair::clearNegative() {
    if (flatTimed < 0) flatTimed = flatTime = 0;
    if (percentTimed < 0) percentTimed = percentTime = 0;
    if (percent2Timed < 0) percent2Timed = percent2Time = 0;
}
