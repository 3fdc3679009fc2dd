"""Turns a header into tokens the way the compiler would see them, minus what the tool must not read.

Comments and string contents never produce declarations, preprocessor lines are dropped (so the
runtime's own `#define UCLASS(...)` is invisible), and conditional blocks are followed as the
engine's tool does: `#if CPP` is false and `#if !CPP` true (no-export declarations live there and
only the tool reads them), the editor-only switches are false in this build, and any other
condition is read in all its branches.
"""

from dataclasses import dataclass, field

from HtErrors import FHeaderError


@dataclass
class FToken:
	Kind: str      # 'id', 'num', 'str', 'chr' or 'punct'
	Text: str
	Line: int
	Comment: str = ''   # the comment block right before the token, for tool tips


@dataclass
class FInclude:
	Path: str
	Line: int


@dataclass
class FLexedHeader:
	Tokens: list = field(default_factory=list)
	Includes: list = field(default_factory=list)


# Conditions whose value this build knows; everything else is read in every branch.
KNOWN_CONDITIONS = {
	'CPP': False,
	'!CPP': True,
	'0': False,
	'1': True,
	'WITH_EDITOR': False,
	'WITH_EDITORONLY_DATA': False,
	'!WITH_EDITOR': True,
	'!WITH_EDITORONLY_DATA': True,
}

MULTI_CHAR_PUNCTUATION = ('...', '::', '->', '&&', '||', '==', '!=', '<=', '>=')
RAW_STRING_PREFIXES = ('R', 'u8R', 'uR', 'UR', 'LR')
STRING_PREFIXES = ('L', 'u8', 'u', 'U')


@dataclass
class FConditionFrame:
	bParentActive: bool
	bKnown: bool
	bActive: bool
	bTaken: bool   # a known branch of this #if was already taken


class FLexer:
	def __init__(self, Path, Text):
		self.Path = Path
		self.Text = Text
		self.Pos = 0
		self.Line = 1
		self.Result = FLexedHeader()
		self.Conditions = []
		self.PendingComment = []
		self.bAtLineStart = True

	def Fail(self, Line, Message):
		raise FHeaderError(self.Path, Line, Message)

	def IsActive(self):
		return all(Frame.bActive for Frame in self.Conditions)

	def Run(self):
		Text = self.Text
		Length = len(Text)
		while self.Pos < Length:
			Char = Text[self.Pos]
			if Char == '\n':
				self.Line += 1
				self.Pos += 1
				self.bAtLineStart = True
				continue
			if Char in ' \t\r\f\v':
				self.Pos += 1
				continue
			if Char == '\\' and Text.startswith('\\\n', self.Pos):
				self.Pos += 2
				self.Line += 1
				continue
			if Text.startswith('//', self.Pos):
				self.ReadLineComment()
				continue
			if Text.startswith('/*', self.Pos):
				self.ReadBlockComment()
				continue
			if Char == '#' and self.bAtLineStart:
				self.ReadDirective()
				continue
			self.bAtLineStart = False
			self.ReadToken()
		if self.Conditions:
			self.Fail(self.Line, 'unterminated #if block at end of file')
		return self.Result

	def ReadLineComment(self):
		End = self.Text.find('\n', self.Pos)
		if End < 0:
			End = len(self.Text)
		Body = self.Text[self.Pos + 2:End]
		self.Pos = End
		if self.IsActive():
			self.PendingComment.append(Body.strip().lstrip('/').strip())

	def ReadBlockComment(self):
		StartLine = self.Line
		End = self.Text.find('*/', self.Pos + 2)
		if End < 0:
			self.Fail(StartLine, 'unterminated comment')
		Body = self.Text[self.Pos + 2:End]
		self.Line += Body.count('\n')
		self.Pos = End + 2
		if self.IsActive():
			Lines = [Part.strip().lstrip('*').strip() for Part in Body.split('\n')]
			self.PendingComment.extend(Part for Part in Lines if Part)

	def ReadDirective(self):
		StartLine = self.Line
		Parts = []
		Text = self.Text
		Pos = self.Pos + 1
		while Pos < len(Text):
			Char = Text[Pos]
			if Char == '\\' and Text.startswith('\\\n', Pos):
				Pos += 2
				self.Line += 1
				Parts.append(' ')
				continue
			if Char == '\n':
				break
			if Text.startswith('//', Pos):
				End = Text.find('\n', Pos)
				Pos = len(Text) if End < 0 else End
				continue
			if Text.startswith('/*', Pos):
				End = Text.find('*/', Pos + 2)
				if End < 0:
					self.Fail(self.Line, 'unterminated comment')
				self.Line += Text.count('\n', Pos, End)
				Pos = End + 2
				Parts.append(' ')
				continue
			Parts.append(Char)
			Pos += 1
		self.Pos = Pos
		self.PendingComment = []
		Directive = ''.join(Parts).strip()
		Keyword, _, Rest = Directive.partition(' ')
		Keyword = Keyword.strip()
		Rest = Rest.strip()
		if Keyword in ('if', 'ifdef', 'ifndef'):
			Condition = Rest if Keyword == 'if' else None
			self.PushCondition(Condition)
		elif Keyword == 'elif':
			self.ElseCondition(StartLine, Rest)
		elif Keyword == 'else':
			self.ElseCondition(StartLine, None)
		elif Keyword == 'endif':
			if not self.Conditions:
				self.Fail(StartLine, '#endif without #if')
			self.Conditions.pop()
		elif Keyword == 'include' and self.IsActive():
			self.Result.Includes.append(FInclude(Rest.strip('"<>'), StartLine))

	@staticmethod
	def Normalise(Condition):
		return ''.join(Condition.split()).replace('(', '').replace(')', '') if Condition else ''

	def PushCondition(self, Condition):
		Parent = self.IsActive()
		Key = self.Normalise(Condition)
		if Key in KNOWN_CONDITIONS:
			Value = KNOWN_CONDITIONS[Key]
			self.Conditions.append(FConditionFrame(Parent, True, Value, Value))
		else:
			self.Conditions.append(FConditionFrame(Parent, False, True, False))

	def ElseCondition(self, Line, Condition):
		if not self.Conditions:
			self.Fail(Line, '#else or #elif without #if')
		Frame = self.Conditions[-1]
		if Frame.bKnown and Frame.bTaken:
			Frame.bActive = False
			return
		Key = self.Normalise(Condition)
		if Condition is not None and Key in KNOWN_CONDITIONS:
			Frame.bKnown = True
			Frame.bActive = KNOWN_CONDITIONS[Key]
			Frame.bTaken = Frame.bActive
		elif Frame.bKnown:
			# The else branch of a known-false condition, or an unknown #elif after it.
			Frame.bActive = True
			Frame.bKnown = Condition is None
			Frame.bTaken = Frame.bKnown
		else:
			Frame.bActive = True

	def Emit(self, Kind, Value, Line):
		if not self.IsActive():
			self.PendingComment = []
			return
		Comment = '\n'.join(self.PendingComment)
		self.PendingComment = []
		self.Result.Tokens.append(FToken(Kind, Value, Line, Comment))

	def ReadQuoted(self, Start, Quote):
		Text = self.Text
		Pos = Start + 1
		while Pos < len(Text):
			Char = Text[Pos]
			if Char == '\\':
				if Text.startswith('\\\n', Pos):
					self.Line += 1
				Pos += 2
				continue
			if Char == '\n':
				self.Fail(self.Line, 'missing terminating %s character' % Quote)
			if Char == Quote:
				return Pos + 1
			Pos += 1
		self.Fail(self.Line, 'missing terminating %s character' % Quote)

	def ReadRawString(self, Start):
		Text = self.Text
		Open = Text.find('(', Start)
		Delimiter = Text[Start + 1:Open]
		Close = Text.find(')' + Delimiter + '"', Open)
		if Open < 0 or Close < 0:
			self.Fail(self.Line, 'unterminated raw string')
		End = Close + len(Delimiter) + 2
		self.Line += Text.count('\n', Start, End)
		return End

	def ReadToken(self):
		Text = self.Text
		Start = self.Pos
		Line = self.Line
		Char = Text[Start]
		if Char.isalpha() or Char == '_':
			Pos = Start
			while Pos < len(Text) and (Text[Pos].isalnum() or Text[Pos] == '_'):
				Pos += 1
			Word = Text[Start:Pos]
			if Pos < len(Text) and Text[Pos] == '"' and Word in RAW_STRING_PREFIXES:
				self.Pos = self.ReadRawString(Pos)
				self.Emit('str', Text[Start:self.Pos], Line)
				return
			if Pos < len(Text) and Text[Pos] in '"\'' and Word in STRING_PREFIXES:
				self.Pos = self.ReadQuoted(Pos, Text[Pos])
				self.Emit('str' if Text[Pos] == '"' else 'chr', Text[Start:self.Pos], Line)
				return
			self.Pos = Pos
			self.Emit('id', Word, Line)
			return
		if Char.isdigit() or (Char == '.' and Start + 1 < len(Text) and Text[Start + 1].isdigit()):
			Pos = Start + 1
			while Pos < len(Text):
				Next = Text[Pos]
				if Next.isalnum() or Next in '._':
					Pos += 1
				elif Next in '+-' and Text[Pos - 1] in 'eEpP' and not Text[Start:Pos].lower().startswith('0x'):
					Pos += 1
				elif Next == '\'' and Pos + 1 < len(Text) and Text[Pos + 1].isalnum():
					Pos += 1
				else:
					break
			self.Pos = Pos
			self.Emit('num', Text[Start:Pos], Line)
			return
		if Char == '"' or Char == '\'':
			self.Pos = self.ReadQuoted(Start, Char)
			self.Emit('str' if Char == '"' else 'chr', Text[Start:self.Pos], Line)
			return
		for Punctuation in MULTI_CHAR_PUNCTUATION:
			if Text.startswith(Punctuation, Start):
				self.Pos = Start + len(Punctuation)
				self.Emit('punct', Punctuation, Line)
				return
		self.Pos = Start + 1
		self.Emit('punct', Char, Line)


def LexHeader(Path, Text):
	return FLexer(Path, Text).Run()


def JoinTokens(Tokens):
	"""Writes tokens back as C++ text: words apart, punctuation tight, a space after commas."""
	Out = []
	Previous = None
	for Token in Tokens:
		if Previous is not None:
			bWordBefore = Previous.Kind in ('id', 'num') or Previous.Text in (',',)
			bWordAfter = Token.Kind in ('id', 'num')
			if (bWordBefore and bWordAfter) or Previous.Text == ',':
				Out.append(' ')
		Out.append(Token.Text)
		Previous = Token
	return ''.join(Out)
