"""Choice sets for the command-line cases."""

# Choice sets as settings fields, and the line each one gives, as the pieces of the
# command line in the order they are appended (so every blank is where a piece puts it).
IPX_DEATHMATCH = {"players4": 1, "connectIpx": 1, "gameDeathMatch": 1,
                  "skillOn": 1, "skillValue": 4}
CHOICE_SETS = [
    ("nothing chosen", {},
     ("doom ", " -file")),
    ("four players over IPX, DeathMatch, skill 4", IPX_DEATHMATCH,
     ("ipxsetup ", "-nodes 4 ", " -altdeath", " -skill ", "4", " -file")),
    # "Levels" is not chosen in the file: a fixed level turns it on before the key.
    ("the same from Claustrophobia with Sprites and Sounds",
     dict(IPX_DEATHMATCH, mapPick3=1, patchSprites=1, patchSounds=1),
     ("ipxsetup ", "-nodes 4 ", "-devparm ", "-warp 2 ", "2", " -altdeath", " -skill ", "4",
      " -file", " dsp.wad", " dlv.wad dfl.wad", " dfx.wad")),
    ("two players dialling on COM2, Old DeathMatch, E1M3, no monsters",
     {"players2": 1, "connectModem": 1, "comPort2": 1, "modemCall": 1, "phoneNumber": "555 0199",
      "gameOldDeathMatch": 1, "mapPick1": 1, "episodeText": 1, "mapText": 3, "noMonsters": 1},
     ("sersetup ", "-com2 ", "-dial ", "555 0199", " ", "-devparm ", "-warp ", "1", " ", "3",
      " -nomonsters", " -deathmatch", " -file")),
    ("two players answering on COM1, Cooperative",
     {"players2": 1, "connectModem": 1, "comPort1": 1, "modemWait": 1, "gameCooperative": 1},
     ("sersetup ", "-com1 ", "-wait -answer ", " -file")),
    ("two players over a serial cable on COM3, respawn",
     {"players2": 1, "connectSerial": 1, "comPort3": 1, "respawn": 1},
     ("sersetup ", "-com3 ", " -respawn", " -file")),
    ("one player, BRASSHOLLOWRUN, timer, turbo and skill, every patch, two PWADs",
     {"mapPick2": 1, "timerOn": 1, "timerValue": 10, "turboOn": 1, "turboValue": 150,
      "skillOn": 1, "skillValue": 3, "patchSprites": 1, "patchSounds": 1,
      "patchLevels": 1, "patchExtras": 1, "extraPwads": " ARENA.WAD SWAMP.WAD",
      # one player: the connection choices add nothing
      "connectIpx": 1, "comPort4": 1},
     ("doom ", "-devparm ", "-warp 2 ", "8", " -timer ", "10", " -turbo ", "150",
      " -skill ", "3", " -file", " dsp.wad", " dlv.wad dfl.wad", " dex.wad", " dfx.wad",
      " ", " ARENA.WAD SWAMP.WAD")),
]
