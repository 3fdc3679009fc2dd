"""Runs the headless launcher the way a player would and checks what it reports.

Usage: CheckLauncher.py <launcher executable> <case>, run from the project root.
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

# The scripted session, what a run without flags plays, may take this long in the sanitizer build.
SessionTimeout = 600


def Run(Executable, *Arguments, Cwd=None, Timeout=120):
	return subprocess.run([Executable, *Arguments], capture_output=True, text=True, timeout=Timeout, cwd=Cwd)


def Fail(Message, Result):
	print(Message)
	print("--- stdout ---\n" + Result.stdout)
	print("--- stderr ---\n" + Result.stderr)
	sys.exit(1)


def Block(Output, Heading):
	"""The lines under the heading that starts with Heading, up to the next heading."""
	Lines = Output.splitlines()
	for Index, Line in enumerate(Lines):
		if Line.startswith("== " + Heading):
			Body = []
			for Next in Lines[Index + 1:]:
				if Next.startswith("== "):
					break
				if Next.strip():
					Body.append(Next.strip())
			return Body
	return None


def CheckDemo(Executable):
	Result = Run(Executable, "-catalogue")
	if Result.returncode != 0:
		Fail("the launcher failed on the demonstration project", Result)
	Output = Result.stdout
	if "Project: TavrinBuildingDemo" not in Output:
		Fail("the project name is not the primary game module's", Result)

	Modules = Block(Output, "Loaded modules")
	if Modules is None:
		Fail("no module block", Result)
	Names = [re.sub(r"^\d+\.\s+", "", Line).split()[0] for Line in Modules]
	Expected = ["Core", "CoreUObject", "InputCore", "SlateCore", "Engine", "Slate", "UMG", "TavrinBuilding", "TavrinDemo"]
	if Names != Expected:
		Fail("modules load as %s, expected %s" % (Names, Expected), Result)
	if "(game module)" not in Modules[-1]:
		Fail("the project's module is not marked as the game module", Result)

	Types = Block(Output, "Registered types of /Script/TavrinBuilding")
	if not Types or "class   TavrinSettings" not in Types:
		Fail("TavrinSettings is not among the plug-in's registered types", Result)
	Kinds = [Line.split()[0] for Line in Types]
	if Kinds != sorted(Kinds, key=["class", "struct", "enum"].index):
		Fail("types are not grouped by kind", Result)

	Settings = Block(Output, "Effective settings")
	if not Settings or not re.match(r"\(\d+ config properties\)", Settings[-1]):
		Fail("the settings block does not end with its property count", Result)
	Count = int(re.search(r"\d+", Settings[-1]).group(0))
	Values = [Line for Line in Settings if " = " in Line]
	if Count == 0 or len(Values) != Count:
		Fail("the settings block lists %d values for %d config properties" % (len(Values), Count), Result)
	if any(Block(Output, Heading) is not None for Heading in ("Listen server", "Base built", "Tool cupboard", "Code lock", "A raid", "Scripted session")):
		Fail("the catalogue must not start a network session", Result)
	if Block(Output, "Screens of the build HUD") is not None:
		Fail("the catalogue must not paint pictures", Result)


def CheckScreens(Executable):
	Result = Run(Executable, "-screens")
	if Result.returncode != 0:
		Fail("the launcher failed to paint the standalone player's screens", Result)
	CheckPictures(Result.stdout, "the standalone player", "Standalone", Result)
	if any(Block(Result.stdout, Heading) is not None for Heading in ("Loaded modules", "Listen server", "Scripted session")):
		Fail("-screens must paint the pictures alone", Result)


PictureNames = ["Help", "DamagedWall", "WheelCategories", "WheelPieces", "Cupboard", "KeypadTyping", "KeypadManage"]


def CheckPictures(Output, Player, Prefix, Result):
	"""The pictures of Player's viewport: each named with its caption, then its path, which must be a
	PNG of the viewport's size in the project's Saved/Demo/; no two alike; and the captions must say
	what the keys and clicks did."""
	Body = Block(Output, "Screens of the build HUD, painted: %s's viewport" % Player)
	if Body is None:
		Fail("no pictures of %s's viewport" % Player, Result)
	Pictures = []
	for Line in Body:
		Named = re.match(r"^(\w+): (.*)$", Line)
		if Named:
			Pictures.append([Named.group(1), Named.group(2), None])
		elif Line.startswith("/") and Pictures:
			Pictures[-1][2] = Line
	if [Name for Name, _, _ in Pictures] != PictureNames:
		Fail("%s's pictures are %s, expected %s" % (Player, [Name for Name, _, _ in Pictures], PictureNames), Result)
	Folder = os.path.join(os.path.realpath(os.getcwd()), "Saved", "Demo")
	Contents = set()
	for Number, (Name, Caption, Path) in enumerate(Pictures, 1):
		if Path != os.path.join(Folder, "%s-%d-%s.png" % (Prefix, Number, Name)):
			Fail("%s's picture %s is said to be at %r, not in %s" % (Player, Name, Path, Folder), Result)
		with open(Path, "rb") as File:
			Bytes = File.read()
		if Bytes[:8] != b"\x89PNG\r\n\x1a\n" or Bytes[12:16] != b"IHDR" or (int.from_bytes(Bytes[16:20], "big"), int.from_bytes(Bytes[20:24], "big")) != (1920, 1080):
			Fail("%s is not a 1920 x 1080 PNG" % Path, Result)
		if Bytes in Contents:
			Fail("%s shows what an earlier picture of %s showed" % (Path, Player), Result)
		Contents.add(Bytes)
	Captions = {Name: Caption for Name, Caption, _ in Pictures}
	Expected = {"DamagedWall": "160 / 250 hp", "WheelCategories": "Walls hovered", "WheelPieces": "Doorway hovered", "KeypadTyping": '"SET A CODE"', "KeypadManage": '"CODE LOCK - LOCKED", "Code set. The lock is locked."'}
	for Name, Said in Expected.items():
		if Said not in Captions[Name]:
			Fail("%s's %s picture does not show %r: %r" % (Player, Name, Said, Captions[Name]), Result)
	Stocked = re.search(r": 100 (Wood|Stone), 100 (Wood|Stone) stored, protected for \d", Captions["Cupboard"])
	if not Stocked or Stocked.group(1) == Stocked.group(2):
		Fail("%s's two deposits did not reach the cupboard it shows: %r" % (Player, Captions["Cupboard"]), Result)


def PlayerFacts(Body):
	"""{(player, thing): description} from a client's replication block."""
	Facts = {}
	for Line in Body:
		Match = re.match(r"^(host|client \d+) (controller|pawn|player state): (.*)$", Line)
		if Match:
			Facts[(Match.group(1), Match.group(2))] = Match.group(3)
	return Facts


def CheckListenSession(Executable, NumClients, *Arguments):
	Result = Run(Executable, "-catalogue", "-listen", *Arguments)
	if Result.returncode != 0:
		Fail("the launcher failed with %s" % (["-catalogue", "-listen", *Arguments],), Result)
	Output = Result.stdout
	if Block(Output, "Effective settings") is None or Output.find("== Effective settings") > Output.find("== Listen server"):
		Fail("the report asked for must come before the network session", Result)
	if Block(Output, "Scripted session") is not None:
		Fail("-listen must not play the scripted session as well", Result)

	Worlds = Block(Output, "Listen server with %d clients" % NumClients)
	if Worlds is None:
		Fail("no listen server block for %d clients" % NumClients, Result)
	Modes = dict(Line.split()[:2] for Line in Worlds if Line.startswith(("ServerWorld", "ClientWorld")))
	ExpectedModes = {"ServerWorld": "NM_ListenServer"}
	ExpectedModes.update({"ClientWorld%d" % Index: "NM_Client" for Index in range(NumClients)})
	if Modes != ExpectedModes:
		Fail("the worlds run as %s, expected %s" % (Modes, ExpectedModes), Result)
	Change = re.search(r"spawned TavrinDemoCrate with Health (\d+), .* set Health to (\d+)", "\n".join(Worlds))
	if not Change or Change.group(1) == Change.group(2):
		Fail("the server block does not say how the crate's Health changed", Result)
	Before, After = Change.group(1), Change.group(2)

	Players = ["host"] + ["client %d" % Index for Index in range(NumClients)]
	for Client in range(NumClients):
		Body = Block(Output, "Replicated to client %d (ClientWorld%d)" % (Client, Client))
		if Body is None:
			Fail("no replication block for client %d" % Client, Result)
		Facts = PlayerFacts(Body)
		Own = "client %d" % Client
		for Player in Players:
			Controller = Facts.get((Player, "controller"))
			Pawn = Facts.get((Player, "pawn"))
			State = Facts.get((Player, "player state"))
			if Player == Own:
				ExpectedController = "PlayerController, ROLE_AutonomousProxy"
				ExpectedPawn = "TavrinDemoPawn, ROLE_AutonomousProxy, locally controlled"
			else:
				# Another player's controller lives only on the server and that player's machine.
				ExpectedController = "not on this client"
				ExpectedPawn = "TavrinDemoPawn, ROLE_SimulatedProxy, not locally controlled"
			if Controller != ExpectedController or Pawn != ExpectedPawn:
				Fail("client %d has %s's controller as %r and pawn as %r" % (Client, Player, Controller, Pawn), Result)
			if State != "PlayerState, ROLE_SimulatedProxy":
				Fail("client %d has %s's player state as %r" % (Client, Player, State), Result)

		Crate = [Line for Line in Body if Line.startswith("crate: ")]
		Expected = "crate: TavrinDemoCrate, ROLE_SimulatedProxy, Health %s (notified 1 time, the last replaced %s)" % (After, Before)
		if Crate != [Expected]:
			Fail("client %d shows the crate as %s, expected %r" % (Client, Crate, Expected), Result)
		Bytes = [re.match(r"bytes sent: server to client (\d+) in (\d+) packets", Line) for Line in Body]
		Bytes = [Match for Match in Bytes if Match]
		if len(Bytes) != 1 or int(Bytes[0].group(1)) == 0 or int(Bytes[0].group(2)) == 0:
			Fail("client %d's connection reports no traffic from the server" % Client, Result)

	CheckBase(Output, NumClients, Result)
	CheckGuard(Output, NumClients, Result)
	CheckDecay(Output, NumClients, Result)
	CheckSaves(Output, NumClients, Result)
	CheckBuilderRequests(Output, NumClients, Result)
	CheckRaid(Output, NumClients, Result)
	CheckPictures(Output, "host", "Host", Result)
	CheckPictures(Output, "client 0", "Client0", Result)


def Ids(Text):
	return set() if Text == "none" else {int(Id) for Id in Text.split(",")}


def Holdings(Body, Worlds, Result):
	"""{world: (ids, render, bytes or None)} from a stage's holding lines, one for every world."""
	Found = {}
	for Line in Body:
		Match = re.match(r"^(\S+)\s+(\d+) pieces \(ids ([\d,]+|none)\), render (.*?)(?:, (\d+) bytes received in this stage)?$", Line)
		if Match:
			Render = Match.group(4)
			if re.search(r":0\b", Render):
				Fail("%s shows render batches that draw nothing: %r" % (Match.group(1), Line), Result)
			Found[Match.group(1)] = (Ids(Match.group(3)), Render, Match.group(5) and int(Match.group(5)))
			if int(Match.group(2)) != len(Found[Match.group(1)][0]):
				Fail("%s counts %s pieces but lists %s" % (Match.group(1), Match.group(2), Match.group(3)), Result)
	if sorted(Found) != sorted(Worlds):
		Fail("the stage shows the building of %s, expected %s" % (sorted(Found), sorted(Worlds)), Result)
	return Found


def ExpectSameEverywhere(Held, Expected, Stage, Result):
	Server = Held["ServerWorld"]
	if Server[0] != Expected:
		Fail("%s: the server holds %s, expected %s" % (Stage, sorted(Server[0]), sorted(Expected)), Result)
	for World, (Pieces, Render, Bytes) in Held.items():
		if (Pieces, Render) != Server[:2]:
			Fail("%s: %s holds %s drawn as %r, the server %s drawn as %r" % (Stage, World, sorted(Pieces), Render, sorted(Server[0]), Server[1]), Result)


def Callbacks(Body, World):
	"""{verb: [ids in order]} from a world's piece-callback line."""
	for Line in Body:
		Match = re.match(r"^%s\s+piece callbacks: (.*); event sounds: (.*)$" % World, Line)
		if Match:
			Runs = {}
			if Match.group(1) != "none":
				for Run in Match.group(1).split(" then "):
					Verb, IdText = Run.split(" ")
					Runs.setdefault(Verb, []).extend(int(Id) for Id in IdText.split(","))
			return Runs, Match.group(2)
	return None, None


def Inventories(Body, When, Result):
	"""{player: (wood, stone)} from a stage's "inventories before/after" line."""
	Lines = [Line for Line in Body if Line.startswith("inventories %s: " % When)]
	if len(Lines) != 1:
		Fail("the stage does not show every inventory %s" % When, Result)
	return {Player: (int(Wood), int(Stone)) for Player, Wood, Stone in re.findall(r"(\w+) has (\d+) Wood, (\d+) Stone", Lines[0])}


def ExpectOnlyPlayerGot(Body, Player, Wood, Stage, Result):
	"""Between the stage's inventory lines only Player's changed, by Wood."""
	Before, After = Inventories(Body, "before", Result), Inventories(Body, "after", Result)
	Expected = dict(Before)
	if Player not in Before:
		Fail("%s: %s has no inventory" % (Stage, Player), Result)
	Expected[Player] = (Before[Player][0] + Wood, Before[Player][1])
	if len(Before) < 2 or After != Expected:
		Fail("%s: inventories went from %s to %s, expected only %s's wood to change by %d" % (Stage, Before, After, Player, Wood), Result)


def CheckBase(Output, NumClients, Result):
	"""The base client 0 builds on the listen session from its own searches and requests, a second
	player refused on it, then every world holding and losing the same pieces."""
	Clients = ["ClientWorld%d" % Index for Index in range(NumClients)]
	Worlds = ["ServerWorld"] + Clients

	Built = Block(Output, "Base built from client 0's searches and requests, of PS_Tavrin_Survival")
	if Built is None:
		Fail("no block for the base client 0 builds", Result)
	Given = re.search(r"^placed (.*) \(1 on the ground, 12 on sockets\), every request answered Ok$", "\n".join(Built), re.M)
	if not Given:
		Fail("the base block does not say which ids its requests were given, one on the ground and the rest on sockets", Result)
	Stranger = "client 1" if NumClients > 1 else "host"
	Refused = r'^%s \(\w+\) asks for a Wall on the open inner edge: its own search says NoPermission; sent anyway, the server answers NoPermission \("[^"]+"\)$' % Stranger
	if not any(re.match(Refused, Line) for Line in Built):
		Fail("the base block does not show %s refused on client 0's building" % Stranger, Result)
	Kinds = {Part.split(" ")[0]: Ids(Part.split(" ")[1]) for Part in Given.group(1).split("; ")}
	if sorted(Kinds) != ["Doorway", "Floor", "Foundation", "Wall"] or len(Kinds["Foundation"]) != 4:
		Fail("the base is not made of four foundations, walls, a doorway and a floor: %s" % Given.group(1), Result)
	AllIds = set().union(*Kinds.values())
	if len(AllIds) != sum(len(Kind) for Kind in Kinds.values()) or 0 in AllIds:
		Fail("AddPiece gave repeated or empty ids: %s" % Given.group(1), Result)
	Held = Holdings(Built, Worlds, Result)
	ExpectSameEverywhere(Held, AllIds, "after building", Result)
	Drawn = sum(int(Count) for Count in re.findall(r":(\d+)", Held["ServerWorld"][1]))
	if Drawn != len(AllIds):
		Fail("%d instances drawn for %d pieces without actors" % (Drawn, len(AllIds)), Result)
	for Client in Clients:
		if not Held[Client][2]:
			Fail("%s received no bytes for the building" % Client, Result)

	Heading = re.search(r"^== A stranger's blows on wall (\d+) refused", Output, re.M)
	if not Heading:
		Fail("no block for the stranger's refused blows", Result)
	Refused = Block(Output, "A stranger's blows on wall")
	Blows = [Line for Line in Refused if Line.startswith("blow ")]
	if not Blows:
		Fail("the stranger swung no blow", Result)
	for Line in Blows:
		States = re.findall(r"(\S+World\d*) (\d+ hp|gone)", Line)
		if '0 damage, "This building can\'t be damaged"' not in Line or [World for World, _ in States] != Worlds or len({State for _, State in States}) != 1:
			Fail("a stranger's blow was not refused everywhere: %r" % Line, Result)
	for World in Worlds:
		Runs, _ = Callbacks(Refused, World)
		if Runs != {}:
			Fail("%s was told %s of refused blows" % (World, Runs), Result)

	Owner = re.search(r"^client 0 \((\w+)\) searches", "\n".join(Built), re.M).group(1)
	Heading = re.search(r"^== Wall (\d+) damaged by the host, repaired by its owner", Output, re.M)
	if not Heading:
		Fail("no block for the repaired wall", Result)
	Mended = int(Heading.group(1))
	Repair = Block(Output, "Wall %d damaged" % Mended)
	if "%s ServerRepair at once: RecentlyDamaged" % Owner not in Repair:
		Fail("a repair right after the blows must be refused as RecentlyDamaged", Result)
	Repaired = [re.match(r"^\d+ s later %s CheckAction Repair: Ok, cost (\d+) Wood; ServerRepair: Ok;(.*)$" % Owner, Line) for Line in Repair]
	Repaired = [Match for Match in Repaired if Match]
	if len(Repaired) != 1 or int(Repaired[0].group(1)) == 0 or re.findall(r"(\S+World\d*) (\d+ hp|gone)", Repaired[0].group(2)) != [(World, "250 hp") for World in Worlds]:
		Fail("the owner's paid repair does not bring the wall to full health on every world", Result)
	ExpectOnlyPlayerGot(Repair, Owner, -int(Repaired[0].group(1)), "the repair", Result)
	for World in Worlds:
		Runs, Sounds = Callbacks(Repair, World)
		if Runs is None or set(Runs) != {"changed"} or set(Runs["changed"]) != {Mended} or "S_Tavrin_Repair" not in Sounds:
			Fail("%s was told %s and played %s of the repair" % (World, Runs, Sounds), Result)

	Heading = re.search(r"^== Wall (\d+) broken by point damage \((\d+) a blow", Output, re.M)
	if not Heading:
		Fail("no block for the broken wall", Result)
	Wall, Blow = int(Heading.group(1)), int(Heading.group(2))
	Damaged = Block(Output, "Wall %d broken" % Wall)
	Blows = [Line for Line in Damaged if Line.startswith("blow ")]
	Expected = None
	for Index, Line in enumerate(Blows):
		States = re.findall(r"(\S+World\d*) (\d+ hp|gone)", Line)
		if [World for World, _ in States] != Worlds or len({State for _, State in States}) != 1:
			Fail("the worlds disagree on the wall after a blow: %r" % Line, Result)
		State = States[0][1]
		Last = Index == len(Blows) - 1
		if Last != (State == "gone") or (Expected is not None and not Last and State != "%d hp" % Expected):
			Fail("blow %d leaves the wall at %r" % (Index + 1, State), Result)
		Expected = (int(State.split()[0]) if State != "gone" else 0) - Blow
	if not Blows:
		Fail("the wall took no blow", Result)
	for World in Worlds:
		Runs, Sounds = Callbacks(Damaged, World)
		if Runs != {"changed": [Wall] * (len(Blows) - 1), "removed": [Wall]}:
			Fail("%s was told %s of the wall's blows" % (World, Runs), Result)
		if "S_Tavrin_Hit" not in Sounds:
			Fail("%s played no hit for the blows: %s" % (World, Sounds), Result)

	Heading = re.search(r"^== Foundation (\d+), under the broken wall, demolished", Output, re.M)
	if not Heading or int(Heading.group(1)) not in Kinds["Foundation"]:
		Fail("no block for the demolished foundation", Result)
	Foundation = int(Heading.group(1))
	Undermined = Block(Output, "Foundation %d" % Foundation)
	Refunded = [re.match(r"^%s CheckAction Demolish: Ok, refund (\d+) Wood; ServerDemolish: Ok$" % Owner, Line) for Line in Undermined]
	Refunded = [Match for Match in Refunded if Match]
	if len(Refunded) != 1 or int(Refunded[0].group(1)) == 0:
		Fail("the owner's demolish does not answer Ok with a refund", Result)
	ExpectOnlyPlayerGot(Undermined, Owner, int(Refunded[0].group(1)), "the demolish", Result)
	Collapsed = set()
	for Line in Undermined:
		Match = re.match(r"^wave \d+ at \+[\d.]+ s: \d+ collapsed \(ids ([\d,]+)\)$", Line)
		if Match:
			Collapsed |= Ids(Match.group(1))
	Standing = AllIds - {Wall, Foundation} - Collapsed
	ExpectSameEverywhere(Holdings(Undermined, Worlds, Result), Standing, "after the foundation", Result)
	for World in Worlds:
		Runs, _ = Callbacks(Undermined, World)
		if Runs is None or set(Runs.get("removed", [])) != {Foundation} | Collapsed:
			Fail("%s was told of removals %s after the foundation went" % (World, Runs), Result)

	Final = Block(Output, "The other foundations demolished")
	if Final is None:
		Fail("no block for the last foundations", Result)
	Waves = [re.match(r"^wave \d+ at \+([\d.]+) s: \d+ collapsed \(ids ([\d,]+)\)$", Line) for Line in Final]
	Waves = [Match for Match in Waves if Match]
	Fell = set().union(*(Ids(Match.group(2)) for Match in Waves)) if Waves else set()
	Times = [float(Match.group(1)) for Match in Waves]
	if not Waves or Times != sorted(set(Times)) or Fell | (Kinds["Foundation"] - {Foundation}) != Standing:
		Fail("with no foundation left the rest of the base must come down in waves", Result)
	Destroyed = re.search(r"destroyed the empty building ([\d.]+) s later", "\n".join(Final))
	if not Destroyed or not 1.5 <= float(Destroyed.group(1)) < 1.6:
		Fail("the empty building must destroy itself 1.5 s after its last piece", Result)
	for Client in Clients:
		if "%s building gone" % Client not in [" ".join(Line.split()) for Line in Final]:
			Fail("%s still has the destroyed building" % Client, Result)
	for World in Worlds:
		Runs, _ = Callbacks(Final, World)
		if Runs is None or sorted(Runs.get("removed", [])) != sorted(Standing):
			Fail("%s was told of removals %s at the end, expected %s" % (World, Runs, sorted(Standing)), Result)


def CheckGuard(Output, NumClients, Result):
	"""The guarded foundation after the base: every world shows the same stocked cupboard and locked code lock."""
	Worlds = ["ServerWorld"] + ["ClientWorld%d" % Index for Index in range(NumClients)]
	Order = [Output.find("== " + Heading) for Heading in ("The other foundations demolished", "Tool cupboard on a new foundation", "Code lock beside the cupboard")]
	if Order[0] < 0 or Order != sorted(set(Order)):
		Fail("the cupboard and then the code lock must follow the base", Result)
	Shown = {}
	for Heading, What in (("Tool cupboard on a new foundation", "cupboard"), ("Code lock beside the cupboard", "code lock")):
		Lines = {}
		for Line in Block(Output, Heading):
			Match = re.match(r"^(\S+World\d*)\s+%s: (.*)$" % What, Line)
			if Match:
				# How often a copy announced a change depends on how its updates arrived.
				Lines[Match.group(1)] = re.sub(r"; OnLockStateChanged raised [1-9]\d* times?$", "", Match.group(2))
		if sorted(Lines) != sorted(Worlds) or len(set(Lines.values())) != 1:
			Fail("the worlds do not all show the same %s: %s" % (What, Lines), Result)
		Shown[What] = Lines["ServerWorld"]
	Cupboard = re.match(r"^authorized (\w+),(\w+); stored (\d+) Wood, (\d+) Stone; upkeep per day \d+ Stone, \d+ Wood; protected (\d+ d \d+ h); covers 2 pieces$", Shown["cupboard"])
	if not Cupboard or Cupboard.group(1) == Cupboard.group(2):
		Fail("the cupboard is not shown authorized for two players, stocked and protected: %r" % Shown["cupboard"], Result)
	Lock = re.match(r"^has code yes, locked yes, guest code yes; installer (\w+); authorized (\w+); guests (\w+)$", Shown["code lock"])
	if not Lock or Lock.group(1) != Cupboard.group(1) or Lock.group(2) != Cupboard.group(1) or Lock.group(3) != Cupboard.group(2):
		Fail("the code lock is not shown locked by the cupboard's owner with the friend as guest: %r" % Shown["code lock"], Result)
	if re.search(r"[0-9A-Fa-f]{32}", Output):
		Fail("something the size of a code hash or salt is printed", Result)


def CheckDecay(Output, NumClients, Result):
	"""The skipped day, the same on every world: the cupboard pays for its pieces, which lose nothing,
	and the uncovered foundation decays."""
	Worlds = ["ServerWorld"] + ["ClientWorld%d" % Index for Index in range(NumClients)]
	Body = Block(Output, "A day skipped on the upkeep clock")
	if Body is None or "server AdvanceUpkeepClock(86400) and RunUpkeepNow" not in Body:
		Fail("no block for the skipped day", Result)
	Lines = {}
	for Line in Body:
		Match = re.match(r"^(\S+World\d*)\s+pieces \(building:id\) (.*)$", Line)
		if Match:
			Lines[Match.group(1)] = Match.group(2)
	if sorted(Lines) != sorted(Worlds) or len(set(Lines.values())) != 1:
		Fail("the worlds do not agree on the skipped day: %s" % Lines, Result)
	Pieces, Cupboard = Lines["ServerWorld"].split("; ", 1)
	Charged = re.match(r"^cupboard 1 from (\d+) Wood, (\d+) Stone, protected .* to (\d+) Wood, (\d+) Stone, protected .*$", Cupboard)
	if not Charged or int(Charged.group(3)) >= int(Charged.group(1)) or int(Charged.group(4)) > int(Charged.group(2)):
		Fail("the cupboard was not charged for the day: %r" % Cupboard, Result)
	if not re.search(r"^server PlacePiece: a Foundation at .* that no cupboard covers: Ok$", "\n".join(Body), re.M):
		Fail("no uncovered foundation was placed for the day", Result)
	# The cupboard's building registered first, the uncovered foundation's second.
	Losses = re.findall(r"(\d+):\d+ (lost (\d+) hp|decayed away)", Pieces)
	Covered = [Loss for Building, Loss, _ in Losses if Building == "1"]
	Decayed = [int(Hp) for Building, _, Hp in Losses if Building == "2" and Hp]
	if not Covered or set(Covered) != {"lost 0 hp"}:
		Fail("pieces the stocked cupboard covers must lose nothing: %r" % Pieces, Result)
	if len(Decayed) != 1 or Decayed[0] <= 0:
		Fail("the uncovered foundation must lose health and stand: %r" % Pieces, Result)


def CheckSaves(Output, NumClients, Result):
	"""Save, clear and load: every world ends with the checksum it had before the save."""
	Worlds = ["ServerWorld"] + ["ClientWorld%d" % Index for Index in range(NumClients)]
	Body = Block(Output, "Save, clear and load on the server")
	if Body is None:
		Fail("no block for the save, clear and load", Result)
	Sums = {}
	for Line in Body:
		Match = re.match(r"^(\S+World\d*)\s+(before the save|after clearing|after the load): (.*)$", Line)
		if Match:
			Sums.setdefault(Match.group(2), {})[Match.group(1)] = Match.group(3)
	Before, Cleared, After = (Sums.get(When, {}) for When in ("before the save", "after clearing", "after the load"))
	if sorted(Before) != sorted(Worlds) or sorted(After) != sorted(Worlds) or sorted(Cleared) != sorted(Worlds):
		Fail("not every world gives its checksum at each point: %s" % Sums, Result)
	if len(set(Before.values())) != 1 or Before["ServerWorld"] == "pieces=0 crc=00000000" or After != Before:
		Fail("the checksums after the load %s differ from those before the save %s" % (After, Before), Result)
	if set(Cleared.values()) != {"pieces=0 crc=00000000"}:
		Fail("a world still holds pieces after clearing: %s" % Cleared, Result)
	Loaded = re.search(r'^LoadTavrinBuildings "([\w-]+)": [1-9]\d* pieces$', "\n".join(Body), re.M)
	if not Loaded or not any(Line.startswith("DeleteTavrinSave ") and Line.endswith(": deleted") for Line in Body):
		Fail("the load restored nothing, or the slot was not deleted", Result)
	if os.path.exists(os.path.join("Saved", "SaveGames", Loaded.group(1) + ".sav")):
		Fail("the demonstration left its slot behind", Result)


def BuilderRequest(Body, Start, Result):
	"""The request line that starts with Start, taken apart: what the aim found, what went on the
	wire, the answer and what was predicted before and after it."""
	Lines = [Line for Line in Body if Line.startswith(Start)]
	if len(Lines) != 1:
		Fail("the builders' block has %d lines for %r" % (len(Lines), Start), Result)
	Match = re.match(r'^.*?: its aim(?: finds (\w+)|\'s check says) (\w+); request: (none on the wire \(the host\'s builder runs the server body at once\)|(\w+) (\d+) bytes \((\d+) of parameters\) in 1 message, predicted (\d+)); '
		r'answer after (\d+) steps?: (?:ClientResult (\d+) bytes \((\d+) of parameters\) in 1 message, )?(\w+) (\w+), message "(.*)", result text "(.*)"(?:; predicted (\d+) (?:once the piece arrived|after the answer))?$', Lines[0])
	if not Match:
		Fail("the builders' block does not describe the request: %r" % Lines[0], Result)
	Names = ["Kind", "Checked", "Wire", "Call", "Bytes", "Parameters", "Predicted", "Steps", "AnswerBytes", "AnswerParameters", "Action", "Answer", "Message", "Text", "PredictedAfter"]
	return dict(zip(Names, Match.groups()))


def CheckBuilderRequests(Output, NumClients, Result):
	"""The host's player and client 0's build through their builders: the host's requests run at once
	and cost nothing on the wire; the client's go as calls of a few bytes, its placements predicted
	until the answer (dropped when refused); every world ends with both upgraded foundations."""
	Worlds = ["ServerWorld"] + ["ClientWorld%d" % Index for Index in range(NumClients)]
	Body = Block(Output, "Builders' requests: the host's player and client 0's place, upgrade and meet a refusal")
	if Body is None:
		Fail("no block for the builders' requests", Result)
	Local = "none on the wire (the host's builder runs the server body at once)"
	for Player in ("host", "client 0"):
		Placed = BuilderRequest(Body, "%s places a Foundation with PlaceSelected" % Player, Result)
		Upgraded = BuilderRequest(Body, "%s upgrades its Foundation " % Player, Result)
		for What, Request, Action in (("placement", Placed, "Place"), ("upgrade", Upgraded, "Upgrade")):
			if Request["Checked"] != "Ok" or Request["Action"] != Action or Request["Answer"] != "Ok" or Request["Text"] != "":
				Fail("%s's %s through its builder was not answered Ok: %s" % (Player, What, Request), Result)
			if Player == "host" and (Request["Wire"] != Local or Request["Steps"] != "0" or Request["AnswerBytes"] is not None):
				Fail("the host's %s must run at once, answered directly: %s" % (What, Request), Result)
			if Player != "host" and (Request["Call"] != ("ServerPlace" if Action == "Place" else "ServerTool") or not Request["AnswerBytes"]
					or not 0 < int(Request["Parameters"]) < int(Request["Bytes"]) or not 0 < int(Request["AnswerParameters"]) < int(Request["AnswerBytes"])):
				Fail("client 0's %s must go as its builder's server call and come back as a client call: %s" % (What, Request), Result)
		if Placed["Kind"] != "Ground" or Placed["Message"] != "":
			Fail("%s's foundation must go on the ground with an empty message: %s" % (Player, Placed), Result)
		if not re.match(r"^Upgraded \w", Upgraded["Message"]):
			Fail("%s's upgrade does not say what was upgraded: %r" % (Player, Upgraded["Message"]), Result)
		if Player != "host" and (Placed["Predicted"] != "1" or Placed["PredictedAfter"] != "0"):
			Fail("client 0's placement must be predicted until its piece arrives: %s" % Placed, Result)

	Refusals = (BuilderRequest(Body, "host upgrades client 0's Foundation ", Result), BuilderRequest(Body, "client 0 places a Wall on host's Foundation ", Result))
	for Refused in Refusals:
		if Refused["Checked"] != "NoPermission" or Refused["Answer"] != "NoPermission" or not Refused["Message"] or Refused["Message"] != Refused["Text"]:
			Fail("a player building on another's building must be refused with the result's text: %s" % Refused, Result)
	Sent = Refusals[1]
	if Sent["Call"] != "ServerPlace" or Sent["Predicted"] != "1" or Sent["PredictedAfter"] != "0" or not Sent["AnswerBytes"]:
		Fail("client 0's refused placement must be predicted, sent, answered and its prediction dropped: %s" % Sent, Result)

	Lines = {}
	for Line in Body:
		Match = re.match(r"^(\S+World\d*)\s+(host's building: .*)$", Line)
		if Match:
			Lines[Match.group(1)] = Match.group(2)
	if sorted(Lines) != sorted(Worlds) or len(set(Lines.values())) != 1:
		Fail("the worlds do not all show the same two buildings: %s" % Lines, Result)
	if not re.match(r"^host's building: Foundation \d+ at tier 1 \(\w+\); client 0's building: Foundation \d+ at tier 1 \(\w+\)$", Lines["ServerWorld"]):
		Fail("each player's building must hold its foundation alone, one tier up: %r" % Lines["ServerWorld"], Result)
	Before, After = Inventories(Body, "before", Result), Inventories(Body, "after", Result)
	if len(Before) != 2 or sorted(Before) != sorted(After) or any(sum(After[Player]) >= sum(Before[Player]) for Player in Before):
		Fail("each player's foundation and upgrade must be paid from its own inventory: %s to %s" % (Before, After), Result)


def RaidBlows(Body, Worlds, Result):
	"""[(answer, {world: (door, swings, chips, debris, sounds)})] from the raid's blow lines, in order."""
	Blows = []
	for Line in Body:
		Answer = re.match(r"^blow (\d+): client 0's answer \(OnHitResult\): (\w+), (\d+) damage to (\w+ \(\w+\)|nothing), (\d+) of (\d+) hp left$", Line)
		Seen = re.match(r"^(\S+World\d*)\s+door (\d+ hp|gone); OnSwing (\d+); chips (.*); debris (.*); sounds (.*)$", Line)
		if Answer:
			if int(Answer.group(1)) != len(Blows) + 1:
				Fail("the raid's blows are not numbered in order: %r" % Line, Result)
			Blows.append((Answer.groups()[1:], {}))
		elif Seen and Blows:
			Blows[-1][1][Seen.group(1)] = Seen.groups()[1:]
	for Number, (_, Seen) in enumerate(Blows, 1):
		if sorted(Seen) != sorted(Worlds):
			Fail("blow %d is shown by %s, expected %s" % (Number, sorted(Seen), sorted(Worlds)), Result)
	return Blows


def CheckRaid(Output, NumClients, Result):
	"""The raid after the builders' stage: client 0's player is refused at the defender's locked door
	(the door's prompt and its builder's, the keypad its use opens without sending anything, a use
	sent anyway and answered NoPermission, a wrong code), then breaks the door with its axe. Every
	world sees each blow: the door's health, one swing, the chips of the hit and its sounds; the last
	blow leaves the debris of the door and its lock everywhere."""
	Worlds = ["ServerWorld"] + ["ClientWorld%d" % Index for Index in range(NumClients)]
	Defender = "client 1" if NumClients > 1 else "host"
	Heading = "A raid: client 0's player is refused at %s's locked door, fails a code and breaks the door with the axe" % Defender
	Body = Block(Output, Heading)
	if Body is None or Output.find("== " + Heading) < Output.find("== Builders' requests"):
		Fail("no block for the raid on %s's door after the builders' requests" % Defender, Result)
	Text = "\n".join(Body)
	Built = re.search(r"^%s \((\w+)\) builds with its builder's place requests: Foundation (\d+), Doorway (\d+), Door (\d+), CodeLock (\d+), every request answered Ok$" % Defender, Text, re.M)
	if not Built:
		Fail("the defender's foundation, doorway, door and lock were not all placed through its requests", Result)
	Owner, Foundation, Doorway, Door, Lock = Built.groups()
	Fitted = dict(re.findall(r"^(\S+World\d*)\s+(CodeLock \d+ (?:not )?fitted to Door \d+, installer \w+)$", Text, re.M))
	if Fitted != {World: "CodeLock %s fitted to Door %s, installer %s" % (Lock, Door, Owner) for World in Worlds}:
		Fail("the lock is not fitted to the door with the defender as installer on every world: %s" % Fitted, Result)
	if "%s SetCode: Ok; Lock: Ok (its builder's keypad requests)" % Defender not in Body:
		Fail("the defender did not set a code and lock the door", Result)

	if not re.search(r'^client 0 \(\w+\) aims at Door %s from outside: the door\'s own prompt for it "Locked" \(CanUse false\); its builder\'s use prompt "Enter code"$' % Door, Text, re.M):
		Fail("the attacker's aim at the locked door must show \"Locked\" and \"Enter code\"", Result)
	if "client 0 UseAimed: handled, OnKeypadRequested raised 1 time, 0 messages sent" not in Body:
		Fail("the attacker's use of the locked door must open the keypad and send nothing", Result)
	Used = re.search(r'^client 0 sends ServerUse on Door %s anyway, as a modified client would: answered Use NoPermission \("[^"]+"\) after \d+ steps?; the door on every world: (.*)$' % Door, Text, re.M)
	if not Used or dict(re.findall(r"(\S+World\d*) (\w+)", Used.group(1))) != {World: "shut" for World in Worlds}:
		Fail("a use sent anyway must be answered NoPermission and leave the door shut everywhere", Result)
	if "client 0 EnterCode with a guessed code (its builder's keypad request): WrongCode" not in Body:
		Fail("the attacker's guessed code must be answered WrongCode", Result)

	Axe = re.search(r"^raid rule Always for this stage; client 0 swings the axe of its melee component \((\d+) damage, tool Axe, ", Text, re.M)
	Blows = RaidBlows(Body, Worlds, Result)
	if not Axe or not Blows:
		Fail("no blow of the attacker's axe under the raid rule Always", Result)
	Damage = int(Axe.group(1))
	MaxHealth = int(Blows[0][0][4])
	if len(Blows) != -(-MaxHealth // Damage):
		Fail("%d blows of %d damage for a door of %d hp" % (len(Blows), Damage, MaxHealth), Result)
	for Number, ((Answer, Dealt, Piece, Health, Max), Seen) in enumerate(Blows, 1):
		Last = Number == len(Blows)
		Expected = max(MaxHealth - Number * Damage, 0)
		if (Answer, int(Dealt), Piece, int(Health), int(Max)) != ("Ok", Damage, "Door (Wood)", Expected, MaxHealth):
			Fail("blow %d was answered %s" % (Number, (Answer, Dealt, Piece, Health, Max)), Result)
		for World, (DoorState, Swings, Chips, Debris, Sounds) in Seen.items():
			if DoorState != ("gone" if Last else "%d hp" % Expected) or Swings != "1":
				Fail("after blow %d %s shows the door %s with %s swings" % (Number, World, DoorState, Swings), Result)
			if Chips != "SM_Chip_Wood x7" or "S_Tavrin_Swing x1" not in Sounds or "S_Tavrin_Hit" not in Sounds:
				Fail("%s did not throw the chips of blow %d or hear its swing and hit: chips %s, sounds %s" % (World, Number, Chips, Sounds), Result)
			if Last != (Debris != "none") or (Last and sorted(Debris.split(", ")) != ["SM_CodeLock_Metal x1", "SM_Door_Wood x1"]):
				Fail("%s shows debris %r after blow %d, expected the door's and the lock's after the last" % (World, Debris, Number), Result)

	Left = {}
	for Line in Body:
		Match = re.match(r"^(\S+World\d*)\s+standing: (.*); removed ([\d,]+|nothing); door actor (.*), lock actor (.*)$", Line)
		if Match:
			Left[Match.group(1)] = (Match.group(2), Ids(Match.group(3)) if Match.group(3) != "nothing" else set(), Match.group(4), Match.group(5))
	Expected = ("Foundation %s, Doorway %s" % (Foundation, Doorway), {int(Door), int(Lock)}, "gone", "gone")
	if Left != {World: Expected for World in Worlds}:
		Fail("the door and its lock must be gone from every world, the rest standing: %s" % Left, Result)


def CheckListen(Executable):
	CheckListenSession(Executable, 2)


def CheckListenOneClient(Executable):
	CheckListenSession(Executable, 1, "-clients=1")


def CheckListenClients(Executable):
	CheckListenSession(Executable, 3, "-clients=3")


def CheckBadClientCount(Executable):
	for Count in ("0", "-1", "many", "17", ""):
		Result = Run(Executable, "-listen", "-clients=" + Count)
		if Result.returncode == 0:
			Fail("'-clients=%s' must stop the launcher" % Count, Result)
		if "the number of clients must be from 1 to 16" not in Result.stderr:
			Fail("the launcher does not say why '-clients=%s' is refused" % Count, Result)


def CheckMissingProject(Executable):
	Result = Run(Executable, "-project=Tests/Platform/Launch/NoSuchProject.uproject")
	if Result.returncode == 0:
		Fail("a missing project must stop the launcher", Result)
	if "NoSuchProject.uproject' does not exist" not in Result.stderr:
		Fail("the launcher does not say which project is missing", Result)


def CheckUnlinkedModule(Executable):
	# The engine tests' fixture lists modules this executable does not contain.
	Result = Run(Executable, "-project=Tests/Platform/Engine/Fixture/TavrinFixture.uproject")
	if Result.returncode == 0:
		Fail("a project whose modules are not linked must stop the launcher", Result)
	if "module 'TavrinEngineTestTypes' is listed but not linked" not in Result.stderr:
		Fail("the launcher does not name the missing module", Result)


def CheckFoundFromElsewhere(Executable):
	# Started outside the project, the launcher finds it by the argument, or else from its own folder.
	Root = os.getcwd()
	Expected = "Project file: " + os.path.join(Root, "TavrinBuildingDemo.uproject")
	with tempfile.TemporaryDirectory() as Elsewhere:
		for Arguments in (["-catalogue", "-project=" + Root], ["-catalogue"]):
			Result = Run(os.path.abspath(Executable), *Arguments, Cwd=Elsewhere)
			if Result.returncode != 0 or Expected not in Result.stdout:
				Fail("started from %s with %s, the launcher did not find %s" % (Elsewhere, Arguments, Root), Result)


def CheckNoProjectFile(Executable):
	# Copied away from the project, the program finds no descriptor from its folder either.
	with tempfile.TemporaryDirectory() as Scratch:
		Copy = os.path.join(Scratch, "bin", os.path.basename(Executable))
		os.makedirs(os.path.dirname(Copy))
		shutil.copy2(Executable, Copy)
		Empty = os.path.join(Scratch, "empty")
		os.makedirs(Empty)
		Cases = [
			("nothing found from either folder", Copy, [], Empty, Empty),
			("a -project= folder without a descriptor", os.path.abspath(Executable), ["-project=" + Empty], os.getcwd(), Empty),
		]
		for Case, Program, Arguments, Cwd, Folder in Cases:
			Result = Run(Program, *Arguments, Cwd=Cwd)
			if Result.returncode != 1:
				Fail("%s: the launcher must stop with exit code 1, not %d" % (Case, Result.returncode), Result)
			if "no project file in '%s'" % Folder not in Result.stderr:
				Fail("%s: the launcher does not say that %s holds no project file" % (Case, Folder), Result)
			if "Loaded modules" in Result.stdout:
				Fail("%s: the launcher started on a folder that is no project" % Case, Result)


def CheckHelp(Executable):
	Flags = ["-project=<path>", "-catalogue", "-screens", "-listen", "-session", "-clients=<N>", "-help"]
	for Spelling in ("-help", "--help", "-h"):
		# Help is given wherever the program is started, even with nothing else to run.
		with tempfile.TemporaryDirectory() as Elsewhere:
			Result = Run(os.path.abspath(Executable), Spelling, Cwd=Elsewhere)
		if Result.returncode != 0 or Result.stderr:
			Fail("'%s' must print the help and exit with 0" % Spelling, Result)
		Lines = [Line.strip() for Line in Result.stdout.splitlines() if Line.strip()]
		if not Lines or not Lines[0].startswith("Usage: "):
			Fail("'%s' does not start with a usage line" % Spelling, Result)
		for Flag in Flags:
			Described = [Line for Line in Lines[1:] if Line.startswith(Flag) and len(Line) > len(Flag) + 10]
			if len(Described) != 1:
				Fail("'%s' does not describe %s on one line" % (Spelling, Flag), Result)
		if len(Lines) != 1 + len(Flags):
			Fail("'%s' prints more than the flags" % Spelling, Result)


def CheckIgnoredArguments(Executable):
	Cases = [
		(["-catalogue", "-nosuchflag"], "unknown flag '-nosuchflag'"),
		(["stray", "-catalogue"], "unknown flag 'stray'"),
		(["-catalogue", "-clients=3"], "'-clients=3' is ignored without -listen"),
	]
	for Arguments, Warning in Cases:
		Result = Run(Executable, *Arguments)
		if Result.returncode != 0 or Block(Result.stdout, "Effective settings") is None:
			Fail("with %s the run must go on" % Arguments, Result)
		Said = [Line for Line in Result.stderr.splitlines() if Warning in Line]
		if len(Said) != 1 or not Said[0].startswith("Warning: "):
			Fail("with %s the launcher must warn once with %r" % (Arguments, Warning), Result)
		if Block(Result.stdout, "Listen server") is not None or Block(Result.stdout, "Scripted session") is not None:
			Fail("with %s no network session may start" % Arguments, Result)


# What the default session's log must tell, in this order: (what, a pattern for one whole line).
# One row per line a stage writes that a player or the operator needs to see; later stages add theirs.
Agree = r"checksums agree on 3 machines: pieces=\d+ crc=[0-9a-f]{8}"
Place = r"\(-?\d+, -?\d+\)"
SessionLines = [
	("the session's heading", r"== Scripted session: a listen host and 2 clients, a step of 1/30 s =="),
	("the map on every machine", r"map: hills round a flat area of 6000 x 6000; piles of Wood at %s, Stone at %s, IronIngot at %s; the test chest at %s; the Rival's fort at %s, 1 building of \d+ pieces, on every machine" % ((Place,) * 5)),
	("the host's arrival", r"host: arrived at %s with Wood 600, Stone 300, IronIngot 80 \(host step \d+\)" % Place),
	("client 1's arrival", r"client 1: arrived at %s with Wood 600, Stone 300, IronIngot 80 \(host step \d+\)" % Place),
	("client 2's arrival", r"client 2: arrived at %s with Wood 600, Stone 300, IronIngot 80 \(host step \d+\)" % Place),
	("the checkpoint after arriving", r"after arriving: " + Agree),
	("the host's gather", r"host: walked to the Wood pile, faced it and pressed E: Wood 600 -> 650, paid by host step \d+, standing at %s" % Place),
	("client 1's gather", r"client 1: walked to the Stone pile, faced it and pressed E: Stone 300 -> 350, paid by host step \d+, standing at %s" % Place),
	("client 2's gather", r"client 2: walked to the IronIngot pile, faced it and pressed E: IronIngot 80 -> 130, paid by host step \d+, standing at %s" % Place),
	("the checkpoint after gathering", r"after gathering: " + Agree),
	("the host's wheel picture", r"host: picture of the piece wheel open on the walls: \S+\.png"),
	("the host's base", r"host: built its base of 9 pieces at %s, its door at %s closed; paid Wood 1750 in all \(F3 pressed \d+ times?\); holds .*; tutorial \d+ / \d+ done, next: .*" % (Place, Place)),
	("the checkpoint after the host's building", r"after the host's building: " + Agree),
	("the host's code set", r"host: typed its 4-digit code on the keypad and pressed Enter: Ok, \"Code set\. The lock is locked\.\", \"CODE LOCK - LOCKED\""),
	("the host's locked door", r"host: its door at %s is locked with a code on 3 machines, closed, the lock admitting 1 player; holds .*" % Place),
	("the checkpoint after the host's locking its door", r"after the host's locking its door: " + Agree),
	("the host's locked chest", r"host: typed a code of 4 digits and Enter: \"CODE LOCK - LOCKED\", \"Code set\. The lock is locked\.\"; the chest's lock on the server: locked with a code, the host its manager"),
	("the checkpoint after the host's locking the chest", r"after the host's locking the chest: " + Agree),
	("the host's cupboard placed", r"host: picked the tool cupboard on the wheel, aimed the ghost at %s and clicked: placed at %s; Wood \d+ -> \d+" % (Place, Place)),
	("the host's stocked cupboard", r"host: the cupboard stores Wood \d+ on every machine, paying for \d+ pieces; the host holds .*"),
	("the host's cupboard picture", r"host: picture of the cupboard screen: \S+\.png"),
	("the checkpoint after the host's cupboard", r"after the host's cupboard: " + Agree),
	("client 1's hut", r"client 1: its hut at %s, 5 pieces in one building \(Foundation and 4 Walls\), the same on 3 machines; paid Wood \d+ -> \d+, each piece once; 5 answers, all Ok; tutorial .*" % Place),
	("the checkpoint after client 1's hut", r"after client 1's hut: " + Agree),
	("client 1's wrong code", r"client 1: walked to the host's door at %s, faced it and pressed E: the keypad \"ENTER THE CODE\" opened on its HUD alone; typed a 4-digit code and Enter: answered WrongCode, the keypad shows \"Wrong code\"; the door stays locked and shut on every machine; .*" % Place),
	("the checkpoint after client 1's wrong code", r"after client 1's wrong code: " + Agree),
	("client 2's three codes", r"client 2: typed 3 wrong codes and Enter: WrongCode \"Wrong code\", WrongCode \"Wrong code\", WrongCode \"Locked out for 30 s\"; the server shuts client 2 out for 30 s"),
	("client 2's keypad picture", r"client 2: picture of the Rival's keypad: \"Locked out for 30 s\": \S+\.png"),
	("the checkpoint after client 2's codes", r"after client 2's codes at the fort: " + Agree),
	("client 2's damaged wall picture", r"client 2: picture of the Rival's wall aimed after \d+ hits: \S+\.png"),
	("client 2's swings", r"client 2: clicked the left mouse button \d+ times, \d+ swings, \d+ hits answered \(.*-40: destroyed\), 0 refused by the server; .*, the wall gone on 3 machines by host step \d+"),
	("client 2 inside the fort", r"client 2: walked through the gap to %s, inside the fort \(host step \d+\)" % Place),
	("the checkpoint after client 2's break-in", r"after client 2's break-in: " + Agree),
	("the host's F5", r"host: pressed F5: the upkeep clock skipped 6 h \(\+21600 s\), the upkeep pass ran by host step \d+"),
	("the host's cupboard paying", r"upkeep: the host's cupboard at %s pays for \d+ pieces \(a day: Wood \d+\): Wood \d+ -> Wood \d+, protected .*" % Place),
	("the checkpoint after skipping six hours", r"after skipping six hours: " + Agree),
	("the server's save", r"server: saved \d+ buildings of \d+ pieces, with \d+ piece actors, to a slot"),
	("the cleared world", r"after clearing: checksums agree on 3 machines: pieces=0 crc=00000000"),
	("the server's load", r"server: loaded \d+ pieces into \d+ buildings, with \d+ piece actors, on every machine"),
	("the checkpoint after the save, clear and load", r"after the save, clear and load: " + Agree),
	("the session's length", r"session over after \d+ host steps \(\d+\.\d s of game time\)"),
]

# "At most about 3 minutes of game time", in host steps of 1/30 s, with a margin.
MaxSessionSteps = 200 * 30


def CheckSession(Executable):
	"""The default run: the scripted session, in time, exit 0, every key line of its log in order,
	its pictures where it says, and the machines' agreement as the last line."""
	Started = time.monotonic()
	try:
		Result = Run(Executable, Timeout=SessionTimeout)
	except subprocess.TimeoutExpired:
		print("the default session did not end within %d s of wall time" % SessionTimeout)
		sys.exit(1)
	print("the default session took %.1f s of wall time" % (time.monotonic() - Started))
	if Result.returncode != 0:
		Fail("the default session must end with exit code 0, not %d" % Result.returncode, Result)
	Lines = [Line.rstrip() for Line in Result.stdout.splitlines() if Line.strip()]
	if not Lines or not re.fullmatch(Agree, Lines[-1]):
		Fail("the default session must end with %r" % Agree, Result)
	if any(Line.startswith("FAILED") or "checksums differ" in Line for Line in Lines):
		Fail("a step of the default session failed or the machines differ", Result)
	if Block(Result.stdout, "Loaded modules") is not None or Block(Result.stdout, "Listen server") is not None:
		Fail("the default run must play the session instead of the listings", Result)

	Next = 0
	for What, Pattern in SessionLines:
		Found = next((Index for Index in range(Next, len(Lines)) if re.fullmatch(Pattern, Lines[Index])), None)
		if Found is None:
			Elsewhere = any(re.fullmatch(Pattern, Line) for Line in Lines)
			Fail("the session's log lacks %s%s: %r" % (What, " in its place" if Elsewhere else "", Pattern), Result)
		Next = Found + 1
	Steps = [int(Match.group(1)) for Match in (re.fullmatch(r"session over after (\d+) host steps .*", Line) for Line in Lines) if Match]
	if len(Steps) != 1 or not 0 < Steps[0] <= MaxSessionSteps:
		Fail("the session must say once how long it played, at most about 3 minutes of game time: %s host steps" % Steps, Result)
	Checkpoints = [Line for Line in Lines if re.fullmatch(r"after .*: " + Agree, Line)]
	if not Checkpoints or not Checkpoints[-1].endswith(Lines[-1]):
		Fail("the last line must repeat the last checkpoint's agreement", Result)

	Folder = os.path.join(os.path.realpath(os.getcwd()), "Saved", "Demo")
	for Line in Lines:
		Picture = re.fullmatch(r"(host|client \d+): picture of (.+): (\S+\.png)", Line)
		if Picture:
			Path = Picture.group(3)
			if os.path.dirname(Path) != Folder or not os.path.isfile(Path):
				Fail("the picture %r is not in %s" % (Line, Folder), Result)
			with open(Path, "rb") as File:
				if File.read(8) != b"\x89PNG\r\n\x1a\n":
					Fail("%s is not a PNG" % Path, Result)


if __name__ == "__main__":
	Cases = {
		"Demo": CheckDemo,
		"Screens": CheckScreens,
		"Session": CheckSession,
		"MissingProject": CheckMissingProject,
		"UnlinkedModule": CheckUnlinkedModule,
		"FoundFromElsewhere": CheckFoundFromElsewhere,
		"Listen": CheckListen,
		"ListenOneClient": CheckListenOneClient,
		"ListenClients": CheckListenClients,
		"BadClientCount": CheckBadClientCount,
		"NoProjectFile": CheckNoProjectFile,
		"Help": CheckHelp,
		"IgnoredArguments": CheckIgnoredArguments,
	}
	Cases[sys.argv[2]](sys.argv[1])
