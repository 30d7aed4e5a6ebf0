// The project's text, byte for byte, for every kind of project the program
// writes: tables in files at banks and offsets, tables kept in the project,
// a master palette, the NES view's keys, metatiles, metasprites, both of
// them, and names that need escaping. The texts are what earlier versions
// wrote, so a project saved now diffs clean against one saved then.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "formats/project_file.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes Counting(std::size_t size, unsigned seed) {
  Bytes b(size);
  for (std::size_t i = 0; i < size; ++i) b[i] = static_cast<std::uint8_t>(i * 13 + seed);
  return b;
}

std::string Hex(const Bytes& bytes) {
  static const char kDigits[] = "0123456789abcdef";
  std::string s;
  for (const std::uint8_t b : bytes) {
    s += kDigits[b >> 4];
    s += kDigits[b & 15];
  }
  return s;
}

ProjectTable File(const std::string& file, std::uint64_t offset = 0) { return {file, offset, {}}; }
ProjectTable Inline(const Bytes& bytes) { return {"", 0, bytes}; }

// One screen in a screen file beside the project, the rest in game.chr and game.pal.
ProjectFile InFiles() {
  ProjectFile p;
  p.patterns = File("/g/game.chr", 0);
  p.sprites = File("/g/game.chr", 4096);
  p.palette = File("/g/game.pal");
  p.screens = {{File("/g/room.nam", 0), File("/g/room.nam", 960)}};
  return p;
}

struct Golden {
  const char* name;
  ProjectFile project;
  std::string text;
};

std::vector<Golden> Goldens() {
  std::vector<Golden> g;
  {
    ProjectFile p = InFiles();
    g.push_back({"TablesInFiles", p,
                 "{\n"
                 "  \"tilequill\": 1,\n"
                 "  \"map\": {\n"
                 "    \"width\": 1,\n"
                 "    \"height\": 1,\n"
                 "    \"current\": 0\n"
                 "  },\n"
                 "  \"patterns\": {\n"
                 "    \"background\": {\n"
                 "      \"file\": \"game.chr\",\n"
                 "      \"bank\": 0\n"
                 "    },\n"
                 "    \"sprites\": {\n"
                 "      \"file\": \"game.chr\",\n"
                 "      \"bank\": 1\n"
                 "    }\n"
                 "  },\n"
                 "  \"palette\": {\n"
                 "    \"file\": \"game.pal\"\n"
                 "  },\n"
                 "  \"screens\": [\n"
                 "    {\n"
                 "      \"names\": {\n"
                 "        \"file\": \"room.nam\",\n"
                 "        \"offset\": 0\n"
                 "      },\n"
                 "      \"attributes\": {\n"
                 "        \"file\": \"room.nam\",\n"
                 "        \"offset\": 960\n"
                 "      }\n"
                 "    }\n"
                 "  ]\n"
                 "}\n"});
  }
  {
    ProjectFile p;
    p.width = 2;
    p.height = 1;
    p.current = 1;
    p.patterns = File("/g/gfx/tiles.chr", 3 * 4096);
    p.sprites = Inline(Bytes(4096, 0));  // no file, nothing drawn: left out
    p.palette = File("/g/all.bin", 40);
    p.masterPalette = "/shared/nes.pal";
    p.screens = {{File("/g/a.nat"), File("/g/a.att")}, {Inline(Counting(960, 1)), Inline(Counting(64, 2))}};
    g.push_back({"BanksOffsetsInlineBytesAndAMasterPalette", p,
                 "{\n"
                 "  \"tilequill\": 1,\n"
                 "  \"map\": {\n"
                 "    \"width\": 2,\n"
                 "    \"height\": 1,\n"
                 "    \"current\": 1\n"
                 "  },\n"
                 "  \"patterns\": {\n"
                 "    \"background\": {\n"
                 "      \"file\": \"gfx/tiles.chr\",\n"
                 "      \"bank\": 3\n"
                 "    }\n"
                 "  },\n"
                 "  \"palette\": {\n"
                 "    \"file\": \"all.bin\",\n"
                     "    \"offset\": 40\n"
                     "  },\n"
                     "  \"masterPalette\": {\n"
                     "    \"file\": \"/shared/nes.pal\"\n"
                     "  },\n"
                     "  \"screens\": [\n"
                     "    {\n"
                     "      \"names\": {\n"
                     "        \"file\": \"a.nat\",\n"
                     "        \"offset\": 0\n"
                     "      },\n"
                     "      \"attributes\": {\n"
                     "        \"file\": \"a.att\",\n"
                     "        \"offset\": 0\n"
                     "      }\n"
                     "    },\n"
                     "    {\n"
                     "      \"names\": {\n"
                     "        \"bytes\": \"" +
                     Hex(Counting(960, 1)) +
                     "\"\n"
                     "      },\n"
                     "      \"attributes\": {\n"
                     "        \"bytes\": "
                     "\"020f1c293643505d6a7784919eabb8c5d2dfecf90613202d3a4754616e7b8895a2afbcc9d6e3f0fd0a1724313e4b586"
                     "5727f8c99a6b3c0cddae7f4010e1b2835\"\n"
                     "      }\n"
                     "    }\n"
                     "  ]\n"
                     "}\n"});
  }
  {
    ProjectFile p;
    p.width = 3;
    p.height = 2;
    p.current = 5;
    p.patterns = File("/g/game.chr", 0);
    p.sprites = File("/g/game.chr", 0);
    p.palette = Inline(Counting(32, 3));
    for (int s = 0; s < 6; ++s) {
      const std::string n = std::to_string(s);
      if (s % 2) {
        p.screens.push_back({File("/g/maps/s" + n + ".nat"), File("/elsewhere/s" + n + ".att")});
      } else {
        p.screens.push_back({File("/g/s" + n + ".nam", 0), File("/g/s" + n + ".nam", 960)});
      }
    }
    g.push_back({"ThreeByTwoMap", p,
                 "{\n"
                 "  \"tilequill\": 1,\n"
                 "  \"map\": {\n"
                 "    \"width\": 3,\n"
                 "    \"height\": 2,\n"
                 "    \"current\": 5\n"
                 "  },\n"
                 "  \"patterns\": {\n"
                 "    \"background\": {\n"
                 "      \"file\": \"game.chr\",\n"
                 "      \"bank\": 0\n"
                 "    },\n"
                 "    \"sprites\": {\n"
                 "      \"file\": \"game.chr\",\n"
                 "      \"bank\": 0\n"
                 "    }\n"
                 "  },\n"
                 "  \"palette\": {\n"
                 "    \"bytes\": \"03101d2a3744515e6b7885929facb9c6d3e0edfa0714212e3b4855626f7c8996\"\n"
                 "  },\n"
                 "  \"screens\": [\n"
                 "    {\n"
                 "      \"names\": {\n"
                 "        \"file\": \"s0.nam\",\n"
                 "        \"offset\": 0\n"
                 "      },\n"
                 "      \"attributes\": {\n"
                 "        \"file\": \"s0.nam\",\n"
                 "        \"offset\": 960\n"
                 "      }\n"
                 "    },\n"
                 "    {\n"
                 "      \"names\": {\n"
                 "        \"file\": \"maps/s1.nat\",\n"
                 "        \"offset\": 0\n"
                 "      },\n"
                 "      \"attributes\": {\n"
                 "        \"file\": \"/elsewhere/s1.att\",\n"
                 "        \"offset\": 0\n"
                 "      }\n"
                 "    },\n"
                 "    {\n"
                 "      \"names\": {\n"
                 "        \"file\": \"s2.nam\",\n"
                 "        \"offset\": 0\n"
                 "      },\n"
                 "      \"attributes\": {\n"
                 "        \"file\": \"s2.nam\",\n"
                 "        \"offset\": 960\n"
                 "      }\n"
                 "    },\n"
                 "    {\n"
                 "      \"names\": {\n"
                 "        \"file\": \"maps/s3.nat\",\n"
                 "        \"offset\": 0\n"
                 "      },\n"
                 "      \"attributes\": {\n"
                 "        \"file\": \"/elsewhere/s3.att\",\n"
                 "        \"offset\": 0\n"
                 "      }\n"
                 "    },\n"
                 "    {\n"
                 "      \"names\": {\n"
                 "        \"file\": \"s4.nam\",\n"
                 "        \"offset\": 0\n"
                 "      },\n"
                 "      \"attributes\": {\n"
                 "        \"file\": \"s4.nam\",\n"
                 "        \"offset\": 960\n"
                 "      }\n"
                 "    },\n"
                 "    {\n"
                 "      \"names\": {\n"
                 "        \"file\": \"maps/s5.nat\",\n"
                 "        \"offset\": 0\n"
                 "      },\n"
                 "      \"attributes\": {\n"
                 "        \"file\": \"/elsewhere/s5.att\",\n"
                 "        \"offset\": 0\n"
                 "      }\n"
                 "    }\n"
                 "  ]\n"
                 "}\n"});
  }
  {
    ProjectFile p = InFiles();
    p.nesView = true;
    p.ppumask = 0x9F;
    g.push_back({"NesViewAndPpumask", p,
                 "{\n"
                 "  \"tilequill\": 1,\n"
                 "  \"map\": {\n"
                 "    \"width\": 1,\n"
                 "    \"height\": 1,\n"
                 "    \"current\": 0\n"
                 "  },\n"
                 "  \"patterns\": {\n"
                 "    \"background\": {\n"
                 "      \"file\": \"game.chr\",\n"
                 "      \"bank\": 0\n"
                 "    },\n"
                 "    \"sprites\": {\n"
                 "      \"file\": \"game.chr\",\n"
                 "      \"bank\": 1\n"
                 "    }\n"
                 "  },\n"
                 "  \"palette\": {\n"
                 "    \"file\": \"game.pal\"\n"
                 "  },\n"
                 "  \"nesView\": true,\n"
                 "  \"ppumask\": 159,\n"
                 "  \"screens\": [\n"
                 "    {\n"
                 "      \"names\": {\n"
                 "        \"file\": \"room.nam\",\n"
                 "        \"offset\": 0\n"
                 "      },\n"
                 "      \"attributes\": {\n"
                 "        \"file\": \"room.nam\",\n"
                 "        \"offset\": 960\n"
                 "      }\n"
                 "    }\n"
                 "  ]\n"
                 "}\n"});
  }
  {
    ProjectFile p = InFiles();
    p.ppumask = 0x00;
    g.push_back({"PpumaskAlone", p,
                 "{\n"
                 "  \"tilequill\": 1,\n"
                 "  \"map\": {\n"
                 "    \"width\": 1,\n"
                 "    \"height\": 1,\n"
                 "    \"current\": 0\n"
                 "  },\n"
                 "  \"patterns\": {\n"
                 "    \"background\": {\n"
                 "      \"file\": \"game.chr\",\n"
                 "      \"bank\": 0\n"
                 "    },\n"
                 "    \"sprites\": {\n"
                 "      \"file\": \"game.chr\",\n"
                 "      \"bank\": 1\n"
                 "    }\n"
                 "  },\n"
                 "  \"palette\": {\n"
                 "    \"file\": \"game.pal\"\n"
                 "  },\n"
                 "  \"ppumask\": 0,\n"
                 "  \"screens\": [\n"
                 "    {\n"
                 "      \"names\": {\n"
                 "        \"file\": \"room.nam\",\n"
                 "        \"offset\": 0\n"
                 "      },\n"
                 "      \"attributes\": {\n"
                 "        \"file\": \"room.nam\",\n"
                 "        \"offset\": 960\n"
                 "      }\n"
                 "    }\n"
                 "  ]\n"
                 "}\n"});
  }
  {
    ProjectFile p = InFiles();
    p.metatiles.set = {{{1, 2, 17, 18}, 1, 0}, {{255, 0, 0, 3}, 3, 0x81}};
    p.metatiles.flags[0] = "Solid";
    g.push_back({"Metatiles", p,
                 "{\n"
                 "  \"tilequill\": 1,\n"
                 "  \"map\": {\n"
                 "    \"width\": 1,\n"
                 "    \"height\": 1,\n"
                 "    \"current\": 0\n"
                 "  },\n"
                 "  \"patterns\": {\n"
                 "    \"background\": {\n"
                 "      \"file\": \"game.chr\",\n"
                 "      \"bank\": 0\n"
                 "    },\n"
                 "    \"sprites\": {\n"
                 "      \"file\": \"game.chr\",\n"
                 "      \"bank\": 1\n"
                 "    }\n"
                 "  },\n"
                 "  \"palette\": {\n"
                 "    \"file\": \"game.pal\"\n"
                 "  },\n"
                 "  \"screens\": [\n"
                 "    {\n"
                 "      \"names\": {\n"
                 "        \"file\": \"room.nam\",\n"
                 "        \"offset\": 0\n"
                 "      },\n"
                 "      \"attributes\": {\n"
                 "        \"file\": \"room.nam\",\n"
                 "        \"offset\": 960\n"
                 "      }\n"
                 "    }\n"
                 "  ],\n"
                 "  \"metatiles\": {\n"
                 "    \"flags\": [\"Solid\", \"Flag 1\", \"Flag 2\", \"Flag 3\", \"Flag 4\", \"Flag 5\", \"Flag 6\", "
                 "\"Flag 7\"],\n"
                 "    \"set\": [\n"
                 "      {\"tiles\": [1, 2, 17, 18], \"palette\": 1, \"properties\": 0},\n"
                 "      {\"tiles\": [255, 0, 0, 3], \"palette\": 3, \"properties\": 129}\n"
                 "    ]\n"
                 "  }\n"
                 "}\n"});
  }
  {
    ProjectFile p = InFiles();
    p.metatiles.flags[3] = "Ladder";
    g.push_back({"RenamedFlagsAlone", p,
                 "{\n"
                 "  \"tilequill\": 1,\n"
                 "  \"map\": {\n"
                 "    \"width\": 1,\n"
                 "    \"height\": 1,\n"
                 "    \"current\": 0\n"
                 "  },\n"
                 "  \"patterns\": {\n"
                 "    \"background\": {\n"
                 "      \"file\": \"game.chr\",\n"
                 "      \"bank\": 0\n"
                 "    },\n"
                 "    \"sprites\": {\n"
                 "      \"file\": \"game.chr\",\n"
                 "      \"bank\": 1\n"
                 "    }\n"
                 "  },\n"
                 "  \"palette\": {\n"
                 "    \"file\": \"game.pal\"\n"
                 "  },\n"
                 "  \"screens\": [\n"
                 "    {\n"
                 "      \"names\": {\n"
                 "        \"file\": \"room.nam\",\n"
                 "        \"offset\": 0\n"
                 "      },\n"
                 "      \"attributes\": {\n"
                 "        \"file\": \"room.nam\",\n"
                 "        \"offset\": 960\n"
                 "      }\n"
                 "    }\n"
                 "  ],\n"
                 "  \"metatiles\": {\n"
                 "    \"flags\": [\"Flag 0\", \"Flag 1\", \"Flag 2\", \"Ladder\", \"Flag 4\", \"Flag 5\", \"Flag 6\", "
                 "\"Flag 7\"],\n"
                 "    \"set\": []\n"
                 "  }\n"
                 "}\n"});
  }
  {
    ProjectFile p = InFiles();
    p.metasprites.tall = true;
    p.metasprites.selected = 1;
    p.metasprites.stageX = -12;
    p.metasprites.stageY = 300;
    Metasprite hero{"Hero", {}};
    hero.sprites.push_back({-8, -16, 1, 4, false, false, false});
    hero.sprites.push_back({0, -16, 2, 5, true, false, false});
    hero.sprites.push_back({-8, 0, 17, 7, false, true, true});
    p.metasprites.metasprites = {hero, {"Empty", {}}};
    g.push_back({"Metasprites", p,
                 "{\n"
                 "  \"tilequill\": 1,\n"
                 "  \"map\": {\n"
                 "    \"width\": 1,\n"
                 "    \"height\": 1,\n"
                 "    \"current\": 0\n"
                 "  },\n"
                 "  \"patterns\": {\n"
                 "    \"background\": {\n"
                 "      \"file\": \"game.chr\",\n"
                 "      \"bank\": 0\n"
                 "    },\n"
                 "    \"sprites\": {\n"
                 "      \"file\": \"game.chr\",\n"
                 "      \"bank\": 1\n"
                 "    }\n"
                 "  },\n"
                 "  \"palette\": {\n"
                 "    \"file\": \"game.pal\"\n"
                 "  },\n"
                 "  \"screens\": [\n"
                 "    {\n"
                 "      \"names\": {\n"
                 "        \"file\": \"room.nam\",\n"
                 "        \"offset\": 0\n"
                 "      },\n"
                 "      \"attributes\": {\n"
                 "        \"file\": \"room.nam\",\n"
                 "        \"offset\": 960\n"
                 "      }\n"
                 "    }\n"
                 "  ],\n"
                 "  \"sprites\": {\n"
                 "    \"size\": \"8x16\",\n"
                 "    \"selected\": 1,\n"
                 "    \"stage\": [-12, 300],\n"
                 "    \"metasprites\": [\n"
                 "      {\n"
                 "        \"name\": \"Hero\",\n"
                 "        \"sprites\": [\n"
                 "          {\"x\": -8, \"y\": -16, \"tile\": 1, \"palette\": 4, \"hflip\": false, \"vflip\": false, "
                 "\"behind\": false},\n"
                 "          {\"x\": 0, \"y\": -16, \"tile\": 2, \"palette\": 5, \"hflip\": true, \"vflip\": false, "
                 "\"behind\": false},\n"
                 "          {\"x\": -8, \"y\": 0, \"tile\": 17, \"palette\": 7, \"hflip\": false, \"vflip\": true, "
                 "\"behind\": true}\n"
                 "        ]\n"
                 "      },\n"
                 "      {\n"
                 "        \"name\": \"Empty\",\n"
                 "        \"sprites\": []\n"
                 "      }\n"
                 "    ]\n"
                 "  }\n"
                 "}\n"});
  }
  {
    ProjectFile p = InFiles();
    p.metasprites.stageX = 0;
    g.push_back({"AStageMovedAndNoMetasprites", p,
                 "{\n"
                 "  \"tilequill\": 1,\n"
                 "  \"map\": {\n"
                 "    \"width\": 1,\n"
                 "    \"height\": 1,\n"
                 "    \"current\": 0\n"
                 "  },\n"
                 "  \"patterns\": {\n"
                 "    \"background\": {\n"
                 "      \"file\": \"game.chr\",\n"
                 "      \"bank\": 0\n"
                 "    },\n"
                 "    \"sprites\": {\n"
                 "      \"file\": \"game.chr\",\n"
                 "      \"bank\": 1\n"
                 "    }\n"
                 "  },\n"
                 "  \"palette\": {\n"
                 "    \"file\": \"game.pal\"\n"
                 "  },\n"
                 "  \"screens\": [\n"
                 "    {\n"
                 "      \"names\": {\n"
                 "        \"file\": \"room.nam\",\n"
                 "        \"offset\": 0\n"
                 "      },\n"
                 "      \"attributes\": {\n"
                 "        \"file\": \"room.nam\",\n"
                 "        \"offset\": 960\n"
                 "      }\n"
                 "    }\n"
                 "  ],\n"
                 "  \"sprites\": {\n"
                 "    \"size\": \"8x8\",\n"
                 "    \"selected\": 0,\n"
                 "    \"stage\": [0, 112],\n"
                 "    \"metasprites\": []\n"
                 "  }\n"
                 "}\n"});
  }
  {
    ProjectFile p = InFiles();
    p.nesView = true;
    p.metatiles.set = {{{4, 5, 6, 7}, 2, 9}};
    p.metasprites.metasprites = {{"One", {{1, 2, 3, 6, true, true, false}}}};
    g.push_back({"MetatilesAndMetasprites", p,
                 "{\n"
                 "  \"tilequill\": 1,\n"
                 "  \"map\": {\n"
                 "    \"width\": 1,\n"
                 "    \"height\": 1,\n"
                 "    \"current\": 0\n"
                 "  },\n"
                 "  \"patterns\": {\n"
                 "    \"background\": {\n"
                 "      \"file\": \"game.chr\",\n"
                 "      \"bank\": 0\n"
                 "    },\n"
                 "    \"sprites\": {\n"
                 "      \"file\": \"game.chr\",\n"
                 "      \"bank\": 1\n"
                 "    }\n"
                 "  },\n"
                 "  \"palette\": {\n"
                 "    \"file\": \"game.pal\"\n"
                 "  },\n"
                 "  \"nesView\": true,\n"
                 "  \"screens\": [\n"
                 "    {\n"
                 "      \"names\": {\n"
                 "        \"file\": \"room.nam\",\n"
                 "        \"offset\": 0\n"
                 "      },\n"
                 "      \"attributes\": {\n"
                 "        \"file\": \"room.nam\",\n"
                 "        \"offset\": 960\n"
                 "      }\n"
                 "    }\n"
                 "  ],\n"
                 "  \"metatiles\": {\n"
                 "    \"flags\": [\"Flag 0\", \"Flag 1\", \"Flag 2\", \"Flag 3\", \"Flag 4\", \"Flag 5\", \"Flag 6\", "
                 "\"Flag 7\"],\n"
                 "    \"set\": [\n"
                 "      {\"tiles\": [4, 5, 6, 7], \"palette\": 2, \"properties\": 9}\n"
                 "    ]\n"
                 "  },\n"
                 "  \"sprites\": {\n"
                 "    \"size\": \"8x8\",\n"
                 "    \"selected\": 0,\n"
                 "    \"stage\": [120, 112],\n"
                 "    \"metasprites\": [\n"
                 "      {\n"
                 "        \"name\": \"One\",\n"
                 "        \"sprites\": [\n"
                 "          {\"x\": 1, \"y\": 2, \"tile\": 3, \"palette\": 6, \"hflip\": true, \"vflip\": true, "
                 "\"behind\": false}\n"
                 "        ]\n"
                 "      }\n"
                 "    ]\n"
                 "  }\n"
                 "}\n"});
  }
  {
    // Every byte JSON must escape, a few it need not, and UTF-8 kept as it is.
    const std::string odd = "q\"b\\s/t\tn\nr\rb\bf\f\x01\x1f\x7f caf\xC3\xA9 \xF0\x9F\x98\x80";
    ProjectFile p = InFiles();
    p.patterns = File("/g/" + odd + ".chr");
    p.masterPalette = "/g/caf\xC3\xA9/nes.pal";
    p.metatiles.flags[1] = odd;
    p.metasprites.metasprites = {{odd, {}}};
    g.push_back({"NamesThatNeedEscaping", p,
                 "{\n"
                 "  \"tilequill\": 1,\n"
                 "  \"map\": {\n"
                 "    \"width\": 1,\n"
                 "    \"height\": 1,\n"
                 "    \"current\": 0\n"
                 "  },\n"
                 "  \"patterns\": {\n"
                 "    \"background\": {\n"
                 "      \"file\": \"q\\\"b\\\\s/t\\tn\\nr\\rb\\u0008f\\u000c\\u0001\\u001f\177 caf\303\251 "
                 "\360\237\230\200.chr\",\n"
                 "      \"bank\": 0\n"
                 "    },\n"
                 "    \"sprites\": {\n"
                 "      \"file\": \"game.chr\",\n"
                 "      \"bank\": 1\n"
                 "    }\n"
                 "  },\n"
                 "  \"palette\": {\n"
                 "    \"file\": \"game.pal\"\n"
                 "  },\n"
                 "  \"masterPalette\": {\n"
                 "    \"file\": \"caf\303\251/nes.pal\"\n"
                 "  },\n"
                 "  \"screens\": [\n"
                 "    {\n"
                 "      \"names\": {\n"
                 "        \"file\": \"room.nam\",\n"
                 "        \"offset\": 0\n"
                 "      },\n"
                 "      \"attributes\": {\n"
                 "        \"file\": \"room.nam\",\n"
                 "        \"offset\": 960\n"
                 "      }\n"
                 "    }\n"
                 "  ],\n"
                 "  \"metatiles\": {\n"
                 "    \"flags\": [\"Flag 0\", \"q\\\"b\\\\s/t\\tn\\nr\\rb\\u0008f\\u000c\\u0001\\u001f\177 caf\303\251 "
                 "\360\237\230\200\", \"Flag 2\", \"Flag 3\", \"Flag 4\", \"Flag 5\", \"Flag 6\", \"Flag 7\"],\n"
                 "    \"set\": []\n"
                 "  },\n"
                 "  \"sprites\": {\n"
                 "    \"size\": \"8x8\",\n"
                 "    \"selected\": 0,\n"
                 "    \"stage\": [120, 112],\n"
                 "    \"metasprites\": [\n"
                 "      {\n"
                 "        \"name\": \"q\\\"b\\\\s/t\\tn\\nr\\rb\\u0008f\\u000c\\u0001\\u001f\177 caf\303\251 "
                 "\360\237\230\200\",\n"
                 "        \"sprites\": []\n"
                 "      }\n"
                 "    ]\n"
                 "  }\n"
                 "}\n"});
  }
  return g;
}

TEST(ProjectTextGolden, IsByteForByteWhatEarlierVersionsWrote) {
  for (const Golden& c : Goldens()) {
    SCOPED_TRACE(c.name);
    std::string text;
    ASSERT_TRUE(WriteProjectText(c.project, "/g/level.tilequill", &text).ok);
    EXPECT_EQ(text, c.text);
    ProjectFile back;
    const raw_file::Result r = ParseProjectText(text, "/g/level.tilequill", &back);
    ASSERT_TRUE(r.ok) << r.reason;
    EXPECT_TRUE(back == c.project) << "read back as it was written";
  }
}

}  // namespace
