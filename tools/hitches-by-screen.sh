#!/usr/bin/env bash
# Frame times of a run split by the screen each host frame showed, from the frame-times file
# (LUMORA_FRAME_TIMES, one line per host frame) and the trace of the same run (--trace).
#
#   tools/hitches-by-screen.sh FRAMES_FILE TRACE_FILE
#
# Prints one JSON line: the level's median (the frames of a level in play), and for every screen
# in the order first shown its frame count, median, p99, p99 over the level's median and its three
# longest frames as [host frame, game frame, ms]. The first host frame (start-up) is left out, as
# tools/measure-hitches.sh leaves it out.
#
# Screens: "Home", "Loading", "Ingame" (the level scene before its level starts), "level" (a level
# in play), "revive", "game_over" and "completed" (the end screens), and "ad": a full-screen ad.
# The trace's "frame" is the game's own stepped frame, which stands still under a full-screen ad
# while the host's frames go on; an ad's "shown" and "closed" lines give the host frame, so the
# ad's frames are the host frames from its "shown" line up to the one before its "closed" line
# (the frame that closes it draws the game again). Every trace line that carries a host frame is
# checked against that mapping, and the screens' counts against the frames file.
set -euo pipefail

if [ $# -ne 2 ]; then
    echo "usage: tools/hitches-by-screen.sh FRAMES_FILE TRACE_FILE" >&2
    exit 2
fi
frames=$1
trace=$2
for file in "$frames" "$trace"; do
    if [ ! -f "$file" ] || [ ! -r "$file" ]; then
        echo "hitches-by-screen: cannot read the file $file" >&2
        exit 1
    fi
done

work=$(mktemp)
trap 'rm -f "$work"' EXIT

# First pass: one line per host frame after the first, "order screen ms host game", or a message
# on standard error and a failure when the trace and the frames file do not agree.
awk '
    function field(line, name,    value) {
        if (!match(line, "\"" name "\":(\"[^\"]*\"|[-0-9.]+)")) return ""
        value = substr(line, RSTART + length(name) + 3, RLENGTH - length(name) - 3)
        gsub(/"/, "", value)
        return value
    }
    function fail(message) { print "hitches-by-screen: " message > "/dev/stderr"; failed = 1; exit 1 }
    # The number of ad frames before host frame h.
    function adBefore(h,    i, count) {
        h += 0
        count = 0
        for (i = 1; i <= ads; i++) {
            if (adStart[i] >= h) break
            count += (adEnd[i] < h ? adEnd[i] : h) - adStart[i]
        }
        return count
    }
    function screenName(    name) {
        if (scene != "Ingame") return scene
        if (levelState == "") return "Ingame"
        if (levelState == "Ingame_Playing") return "level"
        if (levelState == "Ingame_Revive") return "revive"
        if (levelState == "Ingame_GameOver") return "game_over"
        if (levelState == "Ingame_CompletedLevel") return "completed"
        return levelState
    }
    function setScene(name) {
        if (name == scene) return
        scene = name
        levelState = ""
    }
    FNR == NR {
        frame = field($0, "frame")
        if (frame == "") fail("a trace line without a frame: " $0)
        event = field($0, "event")
        host = field($0, "host_frame")
        if (host != "") { checkHost[++checks] = host; checkGame[checks] = frame; checkLine[checks] = $0 }
        if (event == "ad" && (field($0, "kind") == "interstitial" || field($0, "kind") == "rewarded")) {
            what = field($0, "what")
            if (what == "shown") {
                if (open) fail("an ad shown over another: " $0)
                adStart[++ads] = host + 0; open = 1
            } else if (what == "closed") {
                if (!open) fail("an ad closed that was never shown: " $0)
                adEnd[ads] = host + 0; open = 0
            }
        }
        if (event == "screen_shown" || event == "scene" || event == "level_state") {
            events++; eventFrame[events] = frame + 0; eventKind[events] = event
            eventValue[events] = field($0, event == "screen_shown" ? "scene" : event == "scene" ? "name" : "state")
        }
        lastFrame = frame + 0
        next
    }
    { ms[FNR] = $1 }
    END {
        if (failed) exit 1
        n = FNR
        if (open) adEnd[ads] = n + 1
        for (i = 1; i <= checks; i++) {
            if (checkGame[i] != checkHost[i] - adBefore(checkHost[i]))
                fail("host frame " checkHost[i] " is game frame " checkHost[i] - adBefore(checkHost[i]) \
                     " by the ads, but the trace says " checkGame[i] ": " checkLine[i])
        }
        adFrames = adBefore(n + 1)
        if (n - adFrames < lastFrame)
            fail(n " host frames less " adFrames " ad frames reach game frame " n - adFrames \
                 ", but the trace goes on to game frame " lastFrame)
        # A run ends soon after its last event (the autoplayed run on the frame its last level
        # hands over to the loading screen); a trace that stops long before the frames do is
        # most likely that of another run.
        if (n - adFrames > lastFrame + 60)
            print "hitches-by-screen: the trace ends at game frame " lastFrame " but the frames run to game frame " \
                  n - adFrames "; is it the same run?" > "/dev/stderr"
        scene = "Home"; next_ = 1; a = 1; orders = 0; written = 0
        for (h = 1; h <= n; h++) {
            while (a <= ads && adEnd[a] <= h) a++
            inAd = a <= ads && adStart[a] <= h
            game = h - adBefore(h)
            while (next_ <= events && eventFrame[next_] <= game) {
                if (eventKind[next_] == "level_state") levelState = eventValue[next_]
                else if (eventKind[next_] == "screen_shown") { scene = ""; setScene(eventValue[next_]) }
                else setScene(eventValue[next_])
                next_++
            }
            name = inAd ? "ad" : screenName()
            if (!(name in order)) order[name] = ++orders
            if (h > 1) { printf "%d %s %s %d %d\n", order[name], name, ms[h], h, game; written++ }
        }
        if (written != n - 1) fail("wrote " written " frames of " n - 1)
    }' "$trace" "$frames" >"$work"
sort -k1,1n -k3,3g "$work" | awk -v expected="$(($(wc -l <"$frames") - 1))" '
    # Second pass: the frames of each screen come sorted by time.
    function flush(    m, p, i, top) {
        if (count == 0) return
        m = (count % 2 == 1) ? t[(count + 1) / 2] : (t[count / 2] + t[count / 2 + 1]) / 2
        p = int(count * 0.99); if (p < 1) p = 1
        top = ""
        for (i = count; i >= 1 && i > count - 3; i--)
            top = top (i < count ? "," : "") "[" hostOf[i] "," gameOf[i] "," sprintf("%.2f", t[i]) "]"
        screens++; names[screens] = name; counts[screens] = count
        medians[screens] = m; p99s[screens] = t[p]; tops[screens] = top
        if (name == "level") levelMedian = m
        total += count
        count = 0
    }
    $2 != name { flush(); name = $2 }
    { count++; t[count] = $3 + 0; hostOf[count] = $4; gameOf[count] = $5 }
    END {
        flush()
        if (total != expected) {
            print "hitches-by-screen: the screens hold " total " frames, the frames file " expected > "/dev/stderr"
            exit 1
        }
        printf "{\"frames\":%d,\"level_median_ms\":%s,\"screens\":[", total, levelMedian == "" ? "null" : sprintf("%.3f", levelMedian)
        for (i = 1; i <= screens; i++) {
            printf "%s{\"screen\":\"%s\",\"frames\":%d,\"median_ms\":%.3f,\"p99_ms\":%.3f,\"p99_over_level_median\":%s,\"longest\":[%s]}",
                (i > 1 ? "," : ""), names[i], counts[i], medians[i], p99s[i],
                levelMedian == "" ? "null" : sprintf("%.2f", p99s[i] / levelMedian), tops[i]
        }
        print "]}"
    }'
