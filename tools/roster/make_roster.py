#!/usr/bin/env python3
"""Writes botmatch/data/roster.tsv, the made-up players the bot match dresses up as.

The later country blocks are written out by hand below; the long English run is
drawn from a first-name list with a fixed seed, so running this again gives the
same file. The output is committed; the build only embeds it.

Usage: python3 tools/roster/make_roster.py [output.tsv]
"""

import random
import sys
import unicodedata
from pathlib import Path

SEED = 20261223

US = "United States of America"
UK_LOWER = "united kingdom"
UK_CAPITAL = "United Kingdom"

# English first names, lower case. Order does not matter; the run is sorted.
ENGLISH = """
aaron abbey abbie abby abdul abe abel abigail abner abraham abram ada adah adalberto
adam adan addie addison adela adelaide adele adeline adolfo adrian adriana adrienne
agatha agnes agustin ahmad ahmed aida aileen aimee ainsley aisha al alan alana alanna
albert alberta alberto alden alec alejandra alejandro alex alexa alexander alexandra
alexis alfie alfonso alfred alfreda alfredo ali alice alicia alison alissa allan allen
allie alma alonzo alton alva alvin alyssa amanda amber amelia amos amy ana anderson
andre andrea andres andrew andy angel angela angelica angelina angelo angie angus anita
ann anna annabel anne annie anthony antoine anton antonio antony april archie ariel
arlene arlo armando arnold arthur arturo ashley ashton aubrey audrey august augustus
austin autumn ava avery axel
bailey barbara barney barry bart basil beatrice beau becky belinda ben benedict
benjamin bennett bennie benny bernard bernice bert bertha beryl bess beth betsy betty
beverly bianca bill billy blaine blair blake blanca bob bobby bonnie boris brad bradley
brady brandon brandy brenda brendan brent brett brian briana bridget brittany brock
brooke bruce bruno bryan bryce bud buddy burt byron
caleb callum calvin cameron camila candace cara carl carla carlos carlton carmen carol
caroline carolyn carrie carson carter casey cassandra cecil cecilia cedric celeste
chad chandler charles charlie charlotte chase chelsea cheryl chester chloe chris
christian christina christine christopher chuck cindy claire clara clarence clark
claude claudia clay clayton cleo cliff clifford clint clinton clyde cody colby cole
colin colleen connie connor conrad cora corey cornelius courtney craig cristina crystal
curtis cynthia cyril
dakota dale dallas damian damon dan dana daniel danielle danny dante daphne darcy
darius darla darnell darren darryl dave david davis dawn dean deanna debbie deborah
declan dee delbert delia della denise dennis derek derrick desmond devin dewey dexter
diana diane dick diego dillon dina dominic don donald donna donovan dora doreen doris
dorothy doug douglas drew duane dudley duke duncan dustin dwayne dwight dylan
earl earnest ed eddie edgar edith edmund edna eduardo edward edwin eileen elaine
elbert eleanor elena eli elias elijah elise eliza elizabeth ella ellen ellie elliot
elmer eloise elsa elsie elton elvis emanuel emerson emil emilia emily emma emmett
enrique enzo eric erica erik erin ernest ernesto errol esme esmeralda esteban estelle
esther ethan ethel eugene eunice eva evan evelyn everett ezra
fabian faith fannie faye felicia felix fern fernando finn fiona fletcher flora
florence floyd forrest frances francesca francis francisco frank frankie franklin fred
freda freddie frederick freya
gabe gabriel gail garrett garry gary gavin gemma gene geneva geoffrey george georgia
gerald geraldine gerard gertrude gideon gilbert gina ginger gladys glen glenda glenn
gloria gordon grace grady graham grant greg gregory greta griffin gus gwen gwendolyn
hailey hal haley hamish hank hannah harlan harley harold harper harriet harrison harry
harvey hattie hazel heath heather hector heidi helen helena henry herbert herman hilda
hollie holly homer hope horace howard hubert hudson hugh hugo humphrey hunter
ian ida ignacio imogen ingrid ira irene iris irma irvin isaac isabel isabella isaiah
isla ivan ivy
jack jackie jackson jacob jacqueline jade jaime jake james jamie jan jane janet janice
jared jasmine jason jasper javier jay jayden jean jeff jeffrey jenna jennifer jenny
jeremy jerome jerry jesse jessica jill jim jimmy jo joan joanna joanne jodie joe joel
joey john johnny jon jonah jonathan jordan jorge jose joseph josephine josh joshua joy
joyce juan judith judy jules julia julian julie june justin
kai karen karl kate katherine kathleen kathy katie kay kayla keith kelly kelvin ken
kendra kenneth kent kerry kevin kim kirk kitty kurt kyle
lacey lana lance larry laura lauren laurence lawrence layla leah lee leigh lena leo
leon leonard leroy leslie lester lewis liam lila lillian lily linda lindsay lionel lisa
lloyd logan lois lola lonnie lorraine louie louis louise lucas lucille lucy luis luke
luther lydia lyle lynn
mabel mack madison maggie malcolm mandy marcia marcus margaret margie marian marie
marilyn mario marion marjorie mark marlene marshall martha martin marty marvin mary
mason mathew matt matthew maud maureen maurice max maxine may megan mel melanie melissa
melvin mercedes meredith mia michael michelle miguel mike mildred miles milo milton
mindy miranda miriam mitchell molly monica morgan morris mose moses muriel murray myra
myron
nadia nancy naomi natalie nathan nathaniel neal ned neil nell nelson nettie nicholas
nick nicky nicole nigel nina noah noel nola nora norma norman
odessa olive oliver olivia ollie omar opal orlando oscar otis otto owen
paige pam pamela patricia patrick patsy patty paul paula pauline pearl peggy penelope
penny percy perry pete peter phil philip phoebe phyllis pierce piper polly preston
priscilla
queenie quentin quincy quinn
rachel ralph ramon randall randy ray raymond reba rebecca reed reggie regina reginald
rene reuben rex rhonda ricardo richard rick ricky riley rita rob robbie robert roberta
robin rocco rod rodney roger roland ron ronald ronnie rory rosa rosalie rose rosemary
ross roxanne roy ruby rudy rufus rupert russell rusty ruth ryan
sabrina sadie sally sam samantha sammy samuel sandra sandy sara sarah saul scarlett
scott sean sebastian selma serena seth shane shannon sharon shaun shawn sheila shelby
shelley sheri sherman shirley sid sidney silas simon sonia sophie spencer stacey stan
stanley stella stephanie stephen steve steven stewart stuart sue summer susan suzanne
sybil sylvia
tabitha tamara tammy tanya tara ted teddy terence teresa terry tess thelma theo
theodore theresa thomas tim timothy tina toby todd tom tommy toni tony tracy travis
trevor trina tristan troy trudy tyler tyrone
ulysses una ursula
valerie vance vanessa vaughn vera vern vernon veronica vic vicky victor victoria vince
vincent viola violet virgil virginia vivian
wade wallace wally walter wanda ward warren wayne wendell wendy wesley whitney wilbur
wilfred will willa william willie willis wilma winifred winston woodrow wyatt
xander xavier
yolanda yvette yvonne
zach zachary zackary zane
""".split()

# Names that appear once plain in the English run and once capitalised later on.
PAIRED = ["adrian", "bruno", "daniel", "david", "diego", "gabriel", "hugo", "julia",
          "lucas", "martin"]

# The spelled-out decorations the run is known for.
FIXED_DECORATIONS = {"al": "al100", "ali": "alitheking", "don": "donnn",
                     "joel": "joel2020", "mose": "moseUK"}

DIGITS = ["1", "2", "3", "7", "9", "10", "11", "12", "13", "21", "22", "23", "33", "77",
          "88", "99", "100", "123", "007", "1985", "1990", "1999", "2000", "2001", "2010",
          "2020"]
SUFFIXES = ["theking", "thegreat", "thebest", "pro", "star", "ace", "boss", "jr", "fc",
            "goal", "kid", "x", "xx", "flick", "striker", "keeper"]
PREFIXES = ["real", "its", "im", "the", "xx", "big", "lil", "super", "mr", "x"]
REGION_TAGS = {US: ["usa", "USA", "ny", "tx", "cali"],
               UK_LOWER: ["UK", "uk", "london", "gb", "leeds"]}

JAPAN = """
abe adachi aida aikawa aizawa akagi akamatsu akita akiyama amano ando aoki
aoki22 aoyama arai araki arima asada asai asano azuma baba bando banno5 chiba chida
daigo daimon date doi ebara ebina egawa eguchi Ehara endo enomoto esaki fujii
fujikawa fujimoto fujino fujioka fujisawa fujita fujita7 fujiwara fukuda fukui
fukumoto fukushima funaki furukawa furuta goda goto goto10 hachiya hada haga hagino
hagiwara
sakamoto sasaki sato shimizu suzuki takahashi takeda tanaka watanabe yamada yamaguchi
yamamoto yamashita yoshida
""".split()

TURKEY = """
KaraKartal SariKanarya AslanYurek GolKralı BeyazKartal MaviSimsek KirmiziSimsek
GencAslan DeliYurek TopcuEmre KaleciMert AltinAyak HizliGol SessizKaptan UzunVurus
FirtinaGibi YıldızForvet kaptan golcu kaleci efe aslan1905 kartal1903 kanarya1907
BozkurtGol DemirYumruk SonDakika SerbestVurus KornerUstasi PenaltiKrali OfsaytYok
TamIsabet KarsiAtak GolOlsun HaydiBakalim bizimmahalle SariLacivert KaraDeniz
AkdenizRuzgari EgeninIncisi CilginForvet MuhtesemGol GeceKartali KucukUsta BuyukUsta
TekrarOyna
""".split()

SPAIN = """
Lucia Sofia MariaJose Martina Paula Hugo Alejandro Pablo Alvaro Javier Carmen Elena
Manolo Pepe10 Iker Mateo Carlos Nerea Irene Raquel Sergio Marcos Ainhoa Lola Paco
Rocio Jorge Adrian Ruben Noelia Marta Alba Cristina sevilla PaulaMadrid Nacho7 Toni
Benjamín Daniel Valeria Martin Miguel Dani9 Rosa Consuelo JuanCarlos Gonzalo Vicente
Blanca Lorena Alicia Jaime FerBarcelona
""".split()

PORTUGAL = """
Joao Tiago Rodrigo Goncalo Duarte Afonso Tomas Diogo Rafael Pedro Francisco Santiago
Martim Guilherme Lourenco Simao Vasco Bernardo Henrique Salvador Leonor Matilde
Beatriz Mariana Carolina Ines Margarida Madalena Benedita Constanca Catarina Rita
Joana Filipa Teresa Bruno Gabriel Lucas David JoaoPorto TiagoLisboa Ze10 Nuno Rui
Vitor Andre Fabio Helder Marco Ricardo Paulo Luisa Sara Patricia Sandra Vanessa
Cristiano7 Eusebio Figo MarianaBraga RuiFaro InesCoimbra zeca tuga99 joaninha
Leandro Sonia Telmo Bia Manel Fatima Vera Ivo Artur
""".split()

CHILE = """
Diego Julia Matias Cristobal Florencia Catalina Josefa Antonella Francisca Isidora
Maite Javiera Luciana10 Joaquin Maximiliano Felipe Sebastian Renata Fernanda
NicoValpo pancho
""".split()

RUSSIA = """
nastya dimon sasha mariamoscow katya1 igorRU olegpetrov natasha misha pasha vova
sergeyspb alyona dasha ksenia yulia svetik lenochka andreyzenit nikita artem kirill
denis roman yegor vitya kostya lyosha zhenya tolik slavik fedya grisha borya77 petya
ilya timur ruslan antoncanton zhora lenakazan olya2000 vanya stas galina tanyaRU
nadya vera1 sonya lyuba masha arkadiy gosha seva kolya valera mityaSPB vadimkotko
""".split()

BLOCKS = [("Japan", JAPAN, 76), ("Turkey", TURKEY, 46), ("Spain", SPAIN, 53),
          ("Portugal", PORTUGAL, 74), ("Chile", CHILE, 21), ("Russia", RUSSIA, 58)]

# (first base after, last base before, rows, country) between the fixed English rows.
ENGLISH_SEGMENTS = [("aaron", "anton", 55, US), ("anton", "daniel", 198, US),
                    ("daniel", "ernest", 142, US), ("ernesto", "zackary", 815, UK_LOWER)]


def fail(message):
    sys.exit(f"make_roster: {message}")


class EnglishRun:
    def __init__(self, rng, taken):
        self.rng = rng
        self.taken = taken  # case-folded nicknames already in the roster

    def claim(self, nick):
        key = nick.lower()
        if key in self.taken or not 2 <= len(nick) <= 21:
            return False
        self.taken.add(key)
        return True

    def decorated(self, base, country):
        for _ in range(50):
            roll = self.rng.random()
            if roll < 0.45:
                nick = base + self.rng.choice(DIGITS)
            elif roll < 0.70:
                nick = base + self.rng.choice(SUFFIXES)
            elif roll < 0.82:
                nick = self.rng.choice(PREFIXES) + base
            elif roll < 0.92:
                nick = base + base[-1] * self.rng.choice([1, 2])
            else:
                nick = base + self.rng.choice(REGION_TAGS[country])
            if self.claim(nick):
                return nick
        fail(f"no free decoration for {base!r}")

    def entry(self, base, country, plain):
        if base in FIXED_DECORATIONS:
            nick = FIXED_DECORATIONS[base]
            if not self.claim(nick):
                fail(f"{nick!r} is already taken")
            return nick
        if plain and self.claim(base):
            return base
        return self.decorated(base, country)

    def segment(self, bases, rows, country):
        forced = [b for b in bases if b in PAIRED or b in FIXED_DECORATIONS]
        others = [b for b in bases if b not in forced]
        if len(bases) > rows:
            others = self.rng.sample(others, rows - len(forced))
        chosen = sorted(forced + others)
        extras = rows - len(chosen)
        variant_counts = {b: 0 for b in chosen}
        for base in self.rng.choices(chosen, k=max(0, extras)):
            variant_counts[base] += 1
        names = []
        for base in chosen:
            plain = base in PAIRED or self.rng.random() < 0.62
            names.append(self.entry(base, country, plain))
            names.extend(self.decorated(base, country) for _ in range(variant_counts[base]))
        return names


def english_rows(rng, later_nicks):
    paired_later = {p.capitalize() for p in PAIRED}
    taken = {n.lower() for n in later_nicks if n not in paired_later}
    # Later blocks own their names; the English run steers clear of them.
    bases = sorted({b for b in ENGLISH if b not in taken or b in PAIRED})
    taken |= {"aaron", "antoncanton", "daniel", "ernest", "ernesto", "zackary", "zanezane"}
    run = EnglishRun(rng, taken)

    def between(lo, hi):
        return [b for b in bases if lo < b < hi]

    seg = [run.segment(between(lo, hi), n, c) for lo, hi, n, c in ENGLISH_SEGMENTS]
    rows = [("aaron", US)] + [(n, US) for n in seg[0]]
    rows += [("antoncanton", US)] + [(n, US) for n in seg[1]]
    rows += [("daniel", US)] + [(n, US) for n in seg[2]]
    rows += [("ernest", US), ("ernesto", UK_LOWER)] + [(n, UK_LOWER) for n in seg[3]]
    rows += [("zackary", UK_LOWER), ("zanezane", UK_CAPITAL)]
    return rows


def check(rows):
    if len(rows) != 1545:
        fail(f"{len(rows)} rows instead of 1545")
    fixed = {0: "aaron", 56: "antoncanton", 255: "daniel", 398: "ernest", 399: "ernesto",
             1215: "zackary", 1216: "zanezane", 1376: "Benjamín", 1377: "Daniel",
             1487: "nastya", 1525: "antoncanton", 1544: "vadimkotko"}
    for index, nick in fixed.items():
        if rows[index][0] != nick:
            fail(f"row {index} is {rows[index][0]!r}, expected {nick!r}")
    seen = {}
    for index, (nick, country) in enumerate(rows):
        if not 2 <= len(nick) <= 21 or "\t" in nick or not nick.isprintable():
            fail(f"row {index}: bad nickname {nick!r}")
        if any(ord(ch) > 127 for ch in nick) and nick not in ("Benjamín", "GolKralı",
                                                               "YıldızForvet"):
            fail(f"row {index}: unexpected non-ASCII nickname {nick!r}")
        if unicodedata.normalize("NFC", nick) != nick:
            fail(f"row {index}: {nick!r} is not NFC")
        seen.setdefault(nick.lower(), []).append(index)
    duplicates = {k: v for k, v in seen.items() if len(v) > 1}
    expected = {"antoncanton"} | set(PAIRED)
    if set(duplicates) != expected or any(len(v) != 2 for v in duplicates.values()):
        fail(f"unexpected duplicates: {sorted(set(duplicates) ^ expected)}")


def main():
    out = Path(sys.argv[1]) if len(sys.argv) > 1 else \
        Path(__file__).resolve().parents[2] / "botmatch" / "data" / "roster.tsv"
    for country, names, count in BLOCKS:
        if len(names) != count:
            fail(f"{country} has {len(names)} names instead of {count}")
    later = [(n, country) for country, names, _ in BLOCKS for n in names]
    rows = english_rows(random.Random(SEED), [n for n, _ in later]) + later
    check(rows)
    out.parent.mkdir(parents=True, exist_ok=True)
    out.write_text("".join(f"{n}\t{c}\n" for n, c in rows), encoding="utf-8")
    print(f"make_roster: wrote {len(rows)} rows to {out}")


if __name__ == "__main__":
    main()
