"""Timed server messages of a world session (`timeline` of `serve_world`): named lists of
(milliseconds after the step started, message, fields), sent once each when their time comes; with
`timeline_repeat` the list starts over after its last entry.

"short_day": the game clock from night through dawn, day and dusk (seconds inside a four-hour block:
night below 1801 and from 12600, dawn 1801-3599, day 3600-10800, dusk 10801-12599), with a rain
shower of every strength at noon.
"sky_all": the clock at night, dawn, day and dusk; the weather kinds 0-2 with counts 0-3 and an
unknown kind; the invasion alerts 0x2101-0x2104 (a list of e, f and g obelisks, a letter changed,
announcements of every kind and faction, and the two ids 1060 and 1061 with their letters). The
alert level depends on the client's map (68-70 or elsewhere), the announcements on its faction.
WEATHER_STAGES are played a stage per cue as the combat scripts are: rain at midday, dusk, clear."""

E, F, G = ord("e"), ord("f"), ord("g")


def _time(seconds):
    return ("World_GameTime", {"seconds": seconds})


def _weather(kind, count):
    return ("World_Weather", {"unused": 0, "kind": kind, "count": count})


def _alert(key, state):
    return {"key": key, "state": state, "value1": key * 10, "value2": key * 100}


SHORT_DAY = [
    (0, ) + _time(600),
    (3000, ) + _time(2100),
    (5000, ) + _time(2700),
    (7000, ) + _time(3300),
    (9000, ) + _time(7200),
    (12000, ) + _weather(1, 1),
    (17000, ) + _weather(1, 3),
    (22000, ) + _weather(1, 2),
    (27000, ) + _weather(0, 0),
    (33000, ) + _time(11100),
    (36000, ) + _time(11800),
    (39000, ) + _time(12400),
    (42000, ) + _time(13000),
]

SKY_ALL = [
    (0, ) + _time(600),
    (500, ) + _time(2700),
    (1000, ) + _time(7200),
    (1500, ) + _time(11700),
] + [
    (2000 + 250 * i, ) + _weather(kind, count)
    for i, (kind, count) in enumerate([(1, 1), (1, 2), (1, 3), (1, 0), (2, 1), (2, 2), (2, 3), (2, 0),
                                       (0, 0), (7, 1)])
] + [
    (5000, "AttackAlert_List", {"count": 3, "alerts": [_alert(1, F), _alert(2, E), _alert(3, G)]}),
    (5250, "AttackAlert_Set", {"key": 3, "state": E}),
    (5500, "AttackAlert_List", {"count": 0, "alerts": []}),
] + [
    (5750 + 100 * i, "AttackAlert_2103", {"mob_type": 1, "kind": kind, "faction": faction})
    for i, (kind, faction) in enumerate([(0, 1), (0, 2), (1, 2), (2, 1), (3, 1)])
] + [
    (6500 + 100 * i, "AttackAlert_2104", {"id": ident, "unused": 0, "state": state})
    for i, (ident, state) in enumerate([(1060, E), (1061, F), (1061, G), (1059, E)])
]

# "hud_day": the short day with what the bars of the game screen show: an experience gain 4 s after
# entry, a running blessing of the own faction at 6 s, a scout report (element 2, level 14, grade 1) at 8 s and
# the blessing points of both factions at 20 s.
HUD_DAY = SHORT_DAY + [
    (4000, "Char_ExpChange", {"change": 250}),
    (6000, "Char_BlessTime", {"faction": 0, "gauge": 40, "time": 600000}),
    (8000, "Char_0558", {"target": 2, "value1": 14, "value2": 1}),
    (20000, "Char_EtainBless", {"faction": 1, "value": 25}),
]

TIMELINES = {"short_day": SHORT_DAY, "sky_all": SKY_ALL, "hud_day": HUD_DAY}

# The weather played a stage per cue (`combat`: "weather", see combat_script.py): midday rain of
# strength 1, then dusk, then a clear sky.
WEATHER_STAGES = [
    ("rain", [_time(7200), _weather(1, 1)]),
    ("dusk", [_time(12300)]),
    ("clear", [_weather(0, 0)]),
]


class Timeline:
    """Sends the entries of the step's timeline as their times come (call tick often)."""

    def __init__(self, step, send, start):
        name = step.get("timeline")
        self.entries = sorted(TIMELINES[name], key=lambda e: e[0]) if name else []
        self.repeat = bool(step.get("timeline_repeat"))
        self.send = send
        self.start = start
        self.next = 0

    def tick(self, now):
        if not self.entries:
            return
        if self.next >= len(self.entries):
            if not self.repeat:
                return
            self.start += self.entries[-1][0] / 1000.0 + 3.0
            self.next = 0
        while self.next < len(self.entries) and now >= self.start + self.entries[self.next][0] / 1000.0:
            _, msg, fields = self.entries[self.next]
            self.send(msg, fields)
            self.next += 1
