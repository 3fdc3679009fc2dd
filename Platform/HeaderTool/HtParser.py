"""Finds the reflected declarations of one header in its tokens and checks them."""

import os
import re

from HtErrors import FHeaderError
from HtLexer import JoinTokens, LexHeader
from HtModel import (FClassDef, FDelegateDef, FEnumDef, FFunctionDef, FHeaderDef, FInterfaceDef, FParamDef,
	FPropertyDef, FSpecifier, FStructDef)
import HtSpecifiers

TYPE_MACROS = ('UENUM', 'USTRUCT', 'UCLASS', 'UINTERFACE')
BODY_MACROS = ('GENERATED_BODY', 'GENERATED_UCLASS_BODY', 'GENERATED_USTRUCT_BODY', 'GENERATED_IINTERFACE_BODY',
	'GENERATED_UINTERFACE_BODY')
MEMBER_MACROS = ('UPROPERTY', 'UFUNCTION')
ACCESS_WORDS = ('public', 'protected', 'private')
DECL_PREFIX_WORDS = {'virtual', 'static', 'inline', 'FORCEINLINE', 'FORCENOINLINE', 'explicit', 'UE_NODISCARD'}
DELEGATE_PARAM_COUNTS = {
	'': 0, '_OneParam': 1, '_TwoParams': 2, '_ThreeParams': 3, '_FourParams': 4, '_FiveParams': 5,
	'_SixParams': 6, '_SevenParams': 7, '_EightParams': 8, '_NineParams': 9,
}
DELEGATE_MACRO = re.compile(r'^DECLARE_DYNAMIC_(MULTICAST_)?DELEGATE(_RetVal)?(.*)$')
OPENERS = {'(': ')', '[': ']', '{': '}'}


def IsApiMacro(Text):
	return Text.endswith('_API')


def MakeFileId(Module, RelativePath):
	return 'FID_' + re.sub(r'[^A-Za-z0-9_]', '_', Module + '_' + RelativePath)


class FHeaderParser:
	def __init__(self, Path, RelativePath, Module, Text):
		self.Path = Path
		Lexed = LexHeader(Path, Text)
		self.Tokens = Lexed.Tokens
		self.Includes = Lexed.Includes
		BaseName = os.path.splitext(os.path.basename(Path))[0]
		self.Header = FHeaderDef(Path, RelativePath, BaseName, MakeFileId(Module, RelativePath))

	# ---- token helpers -------------------------------------------------------------------------

	def Fail(self, Line, Message):
		raise FHeaderError(self.Path, Line, Message)

	def At(self, Index):
		if Index >= len(self.Tokens):
			Last = self.Tokens[-1].Line if self.Tokens else 1
			self.Fail(Last, 'unexpected end of file')
		return self.Tokens[Index]

	def Text(self, Index):
		return self.Tokens[Index].Text if Index < len(self.Tokens) else ''

	def Expect(self, Index, Text, What):
		if self.Text(Index) != Text:
			Line = self.At(min(Index, len(self.Tokens) - 1)).Line
			self.Fail(Line, "expected '%s' %s, found '%s'" % (Text, What, self.Text(Index)))
		return Index + 1

	def MatchGroup(self, Index, What):
		"""The index of the bracket closing the one at Index."""
		Stack = []
		Start = self.At(Index)
		for Position in range(Index, len(self.Tokens)):
			Text = self.Tokens[Position].Text
			if Text in OPENERS:
				Stack.append(OPENERS[Text])
			elif Text in (')', ']', '}'):
				if not Stack or Stack[-1] != Text:
					self.Fail(self.Tokens[Position].Line, "unbalanced '%s' in %s" % (Text, What))
				Stack.pop()
				if not Stack:
					return Position
		self.Fail(Start.Line, "unbalanced parentheses in %s: no closing '%s'" % (What, OPENERS[Start.Text]))

	def ReadSpecifiers(self, Index, Macro):
		"""Reads `(A, B=C, meta=(D="E"))` starting at the '(' after a macro; returns specifiers and the next index."""
		MacroLine = self.At(Index - 1).Line
		if self.Text(Index) != '(':
			self.Fail(MacroLine, "expected '(' after %s" % Macro)
		Stack = []
		for Position in range(Index, len(self.Tokens)):
			Text = self.Tokens[Position].Text
			if Text in ('(', '['):
				Stack.append(Text)
			elif Text in (')', ']'):
				if not Stack or (Stack[-1] == '(') != (Text == ')'):
					self.Fail(self.Tokens[Position].Line, "unbalanced '%s' in %s specifiers" % (Text, Macro))
				Stack.pop()
				if not Stack:
					Close = Position
					break
			elif Text in (';', '{', '}'):
				self.Fail(MacroLine, "unbalanced parentheses in %s specifiers" % Macro)
		else:
			self.Fail(MacroLine, "unbalanced parentheses in %s specifiers" % Macro)
		return self.ParseSpecifierList(Index + 1, Close, Macro), Close + 1

	def ParseSpecifierList(self, Begin, End, Macro):
		Result = []
		Position = Begin
		while Position < End:
			Token = self.Tokens[Position]
			if Token.Text == ',':
				Position += 1
				continue
			if Token.Kind not in ('id', 'str'):
				self.Fail(Token.Line, "unexpected '%s' in %s specifiers" % (Token.Text, Macro))
			Key = Token.Text.strip('"')
			Position += 1
			Value = None
			if Position < End and self.Tokens[Position].Text == '=':
				Position += 1
				if Position >= End:
					self.Fail(Token.Line, "specifier '%s' has '=' but no value" % Key)
				if self.Tokens[Position].Text == '(':
					Close = self.MatchGroup(Position, Macro + ' specifiers')
					Value = self.ParseSpecifierList(Position + 1, Close, Macro)
					Position = Close + 1
				else:
					ValueStart = Position
					while Position < End and self.Tokens[Position].Text != ',':
						Position += 1
					Parts = self.Tokens[ValueStart:Position]
					if len(Parts) == 1:
						Value = Parts[0].Text
					elif all(Part.Kind == 'str' for Part in Parts):
						Value = '"' + ''.join(Part.Text[1:-1] for Part in Parts) + '"'
					else:
						Value = JoinTokens(Parts).replace(' ', '')
			elif Position < End and self.Tokens[Position].Text == '(':
				Close = self.MatchGroup(Position, Macro + ' specifiers')
				Value = self.ParseSpecifierList(Position + 1, Close, Macro)
				Position = Close + 1
			if Position < End and self.Tokens[Position].Text != ',':
				self.Fail(self.Tokens[Position].Line, "expected ',' between %s specifiers, found '%s'" % (Macro, self.Tokens[Position].Text))
			Result.append(FSpecifier(Key, Value, Token.Line))
		return Result

	# ---- header ---------------------------------------------------------------------------------

	def Parse(self):
		Index = 0
		while Index < len(self.Tokens):
			Token = self.Tokens[Index]
			if Token.Kind != 'id':
				Index += 1
				continue
			Word = Token.Text
			if Word in TYPE_MACROS:
				self.NoteReflected(Token.Line)
				if Word == 'UENUM':
					Index = self.ParseEnum(Index)
				elif Word == 'USTRUCT':
					Index = self.ParseStruct(Index)
				else:
					Index = self.ParseClass(Index, Word == 'UINTERFACE')
			elif DELEGATE_MACRO.match(Word):
				self.NoteReflected(Token.Line)
				Index = self.ParseDelegate(Index, '')
			elif Word == 'UDELEGATE':
				_, Index = self.ReadSpecifiers(Index + 1, Word)
			elif Word in BODY_MACROS:
				self.Fail(Token.Line, '%s outside a reflected type (UCLASS, USTRUCT or UINTERFACE)' % Word)
			elif Word in MEMBER_MACROS:
				self.Fail(Token.Line, '%s outside the body of a reflected class or struct' % Word)
			else:
				Index += 1
		self.CheckGeneratedInclude()
		return self.Header

	def NoteReflected(self, Line):
		if not self.Header.FirstReflectedLine:
			self.Header.FirstReflectedLine = Line

	def CheckGeneratedInclude(self):
		if not self.Header.bHasReflectedTypes:
			return
		Wanted = self.Header.BaseName + '.generated.h'
		Found = [Include for Include in self.Includes if os.path.basename(Include.Path) == Wanted]
		if not Found:
			self.Fail(self.Header.FirstReflectedLine, "reflected types need '#include \"%s\"' as the last include of the header" % Wanted)
		Generated = Found[-1]
		Later = [Include for Include in self.Includes if Include.Line > Generated.Line]
		if Later:
			self.Fail(Later[0].Line, "'#include \"%s\"' after '%s': the generated header must be the last include" % (Later[0].Path, Wanted))
		if Generated.Line > self.Header.FirstReflectedLine:
			self.Fail(Generated.Line, "'%s' is included after the first reflected type; include it before line %d" % (Wanted, self.Header.FirstReflectedLine))

	# ---- enums ----------------------------------------------------------------------------------

	def ParseEnum(self, Index):
		Line = self.At(Index).Line
		Specifiers, Index = self.ReadSpecifiers(Index + 1, 'UENUM')
		if self.Text(Index) == 'namespace':
			Name = self.At(Index + 1).Text
			Index = self.Expect(Index + 2, '{', 'after the namespace of enum %s' % Name)
			Index = self.Expect(Index, 'enum', 'in namespace %s' % Name)
			Inner = self.At(Index).Text
			Enum = FEnumDef(Name, Name + '::' + Inner, 'Namespaced', Line)
			Index += 1
		else:
			Index = self.Expect(Index, 'enum', 'after UENUM')
			bClass = self.Text(Index) in ('class', 'struct')
			if bClass:
				Index += 1
			NameToken = self.At(Index)
			if NameToken.Kind != 'id':
				self.Fail(NameToken.Line, 'expected the name of the enum after UENUM')
			Enum = FEnumDef(NameToken.Text, NameToken.Text, 'EnumClass' if bClass else 'Regular', Line)
			Index += 1
		if self.Text(Index) == ':':
			Start = Index + 1
			while self.Text(Index) != '{':
				if self.Text(Index) == ';':
					self.Fail(self.At(Index).Line, 'UENUM %s needs a body' % Enum.Name)
				Index += 1
			Enum.Underlying = JoinTokens(self.Tokens[Start:Index])
		if self.Text(Index) != '{':
			self.Fail(self.At(Index).Line, 'UENUM %s needs a body' % Enum.Name)
		Close = self.MatchGroup(Index, 'enum %s' % Enum.Name)
		HtSpecifiers.ApplyEnumSpecifiers(self.Path, Specifiers, Enum)
		self.ParseEnumerators(Enum, Index + 1, Close)
		Index = Close + 1
		if Enum.CppForm == 'Namespaced':
			Index = self.Expect(Index, ';', 'after the enum of namespace %s' % Enum.Name)
			Index = self.Expect(Index, '}', 'closing namespace %s' % Enum.Name)
		self.Header.Enums.append(Enum)
		return Index

	def ParseEnumerators(self, Enum, Begin, End):
		Position = Begin
		while Position < End:
			Chunk = []
			Meta = {}
			Depth = 0
			while Position < End:
				Token = self.Tokens[Position]
				if Token.Text == 'UMETA' and Depth == 0:
					Specifiers, Position = self.ReadSpecifiers(Position + 1, 'UMETA')
					HtSpecifiers.ApplyEnumeratorSpecifiers(self.Path, Specifiers, Meta)
					continue
				if Token.Text in OPENERS:
					Depth += 1
				elif Token.Text in (')', ']', '}'):
					Depth -= 1
				elif Token.Text == ',' and Depth == 0:
					break
				Chunk.append(Token)
				Position += 1
			Position += 1
			if not Chunk:
				continue
			if Chunk[0].Kind != 'id' or (len(Chunk) > 1 and Chunk[1].Text != '='):
				self.Fail(Chunk[0].Line, "unexpected '%s' in enum %s" % (JoinTokens(Chunk), Enum.Name))
			if Chunk[0].Comment and 'ToolTip' not in Meta:
				Meta['ToolTip'] = Chunk[0].Comment
			Enum.Enumerators.append((Chunk[0].Text, Meta))

	# ---- structs --------------------------------------------------------------------------------

	def ReadTypeHead(self, Index, Keywords, Macro):
		"""Reads `class API Name final : public Base, public IOther {`; returns name, bases, index of '{'."""
		if self.Text(Index) not in Keywords:
			self.Fail(self.At(Index).Line, "expected %s after %s" % (' or '.join("'%s'" % K for K in Keywords), Macro))
		Index += 1
		while IsApiMacro(self.Text(Index)) or self.Text(Index) == 'alignas':
			Index += 1 if self.Text(Index) != 'alignas' else self.MatchGroup(Index + 1, 'alignas') - Index + 1
		NameToken = self.At(Index)
		if NameToken.Kind != 'id':
			self.Fail(NameToken.Line, 'expected a type name after %s' % Macro)
		Index += 1
		if self.Text(Index) == 'final':
			Index += 1
		Bases = []
		if self.Text(Index) == ':':
			Index += 1
			Current = []
			Angle = 0
			while self.Text(Index) != '{':
				Token = self.At(Index)
				if Token.Text in (';', '}'):
					self.Fail(Token.Line, 'expected the body of %s' % NameToken.Text)
				if Token.Text == '<':
					Angle += 1
				elif Token.Text == '>':
					Angle -= 1
				if Token.Text == ',' and Angle == 0:
					Bases.append(Current)
					Current = []
				elif Token.Text not in ('public', 'protected', 'private', 'virtual'):
					Current.append(Token)
				Index += 1
			Bases.append(Current)
		if self.Text(Index) != '{':
			self.Fail(self.At(Index).Line, 'expected the body of %s' % NameToken.Text)
		return NameToken, [JoinTokens(Base) for Base in Bases if Base], Index

	def ParseStruct(self, Index):
		Line = self.At(Index).Line
		Specifiers, Index = self.ReadSpecifiers(Index + 1, 'USTRUCT')
		NameToken, Bases, Open = self.ReadTypeHead(Index, ('struct', 'class'), 'USTRUCT')
		Struct = FStructDef(NameToken.Text, Line, Bases[0] if Bases else '')
		HtSpecifiers.ApplyStructSpecifiers(self.Path, Specifiers, Struct)
		self.AttachTypeComment(Struct.Meta, Index)
		Body = FBodyReader(self, Struct.Name, 'struct', 'public', Open)
		Close = Body.Read()
		Struct.Properties = Body.Properties
		Struct.BodyLine = Body.BodyLine
		if Body.Functions:
			self.Fail(Body.Functions[0].Line, 'UFUNCTION is not allowed in struct %s' % Struct.Name)
		if not Struct.bNoExport and not Body.BodyLine:
			self.Fail(NameToken.Line, 'GENERATED_BODY() missing in struct %s' % Struct.Name)
		if Body.BodyMacro not in ('GENERATED_BODY', 'GENERATED_USTRUCT_BODY'):
			self.Fail(Body.BodyLine, '%s used in struct %s' % (Body.BodyMacro, Struct.Name))
		self.Header.Structs.append(Struct)
		return self.Expect(Close + 1, ';', 'after struct %s' % Struct.Name)

	def AttachTypeComment(self, Meta, MacroIndex):
		Comment = self.Tokens[MacroIndex - 1].Comment if MacroIndex > 0 else ''
		for Position in range(MacroIndex - 1, -1, -1):
			if self.Tokens[Position].Text in TYPE_MACROS:
				Comment = self.Tokens[Position].Comment
				break
		if Comment and 'ToolTip' not in Meta:
			Meta['ToolTip'] = Comment

	# ---- classes and interfaces -----------------------------------------------------------------

	def ParseClass(self, Index, bInterface):
		Macro = 'UINTERFACE' if bInterface else 'UCLASS'
		Line = self.At(Index).Line
		Specifiers, Index = self.ReadSpecifiers(Index + 1, Macro)
		NameToken, Bases, Open = self.ReadTypeHead(Index, ('class',), Macro)
		Class = FClassDef(NameToken.Text, Line)
		if NameToken.Text[0] not in 'UA' or not NameToken.Text[1:2].isupper():
			self.Fail(NameToken.Line, "reflected class names start with 'U' or 'A': '%s'" % NameToken.Text)
		if not Bases:
			self.Fail(NameToken.Line, 'class %s needs a reflected base class' % Class.Name)
		Class.Super = Bases[0]
		Class.Interfaces = [Base for Base in Bases[1:] if re.match(r'^I[A-Z]\w*$', Base)]
		HtSpecifiers.ApplyClassSpecifiers(self.Path, Specifiers, Class, bInterface)
		self.AttachTypeComment(Class.Meta, Index)
		if bInterface:
			Class.Flags[:0] = ['CLASS_Interface', 'CLASS_Abstract']
		Body = FBodyReader(self, Class.Name, 'class', 'private', Open)
		Close = Body.Read()
		self.FillClass(Class, Body)
		Index = self.Expect(Close + 1, ';', 'after class %s' % Class.Name)
		if bInterface:
			if Class.Functions:
				self.Fail(Class.Functions[0].Line, 'functions of interface %s belong in its I%s class' % (Class.Name, Class.Name[1:]))
			Index = self.ParseNativeInterface(Index, Class)
		self.Header.Classes.append(Class)
		return Index

	def FillClass(self, Class, Body):
		Class.Properties = Body.Properties
		Class.Functions = Body.Functions
		Class.BodyLine = Body.BodyLine
		Class.BodyMacro = Body.BodyMacro
		Class.DeclaredNames = Body.DeclaredNames
		Class.bObjectInitializerConstructor = Body.bObjectInitializerConstructor
		Class.bDefaultConstructor = Body.bDefaultConstructor
		Class.bAnyConstructor = Body.bAnyConstructor
		if not Class.bNoExport and not Body.BodyLine:
			self.Fail(Class.Line, 'GENERATED_BODY() missing in class %s' % Class.Name)
		if Body.BodyMacro in ('GENERATED_USTRUCT_BODY', 'GENERATED_IINTERFACE_BODY'):
			self.Fail(Body.BodyLine, '%s used in class %s' % (Body.BodyMacro, Class.Name))
		FinishFunctions(self, Class.Name, Class.Functions, Class.DeclaredNames, False)

	def ParseNativeInterface(self, Index, Class):
		Wanted = 'I' + Class.Name[1:]
		Position = Index
		while Position < len(self.Tokens):
			if self.Text(Position) == 'class':
				Name = Position + 1
				while IsApiMacro(self.Text(Name)):
					Name += 1
				if self.Text(Name) == Wanted and self.Text(Name + 1) in ('{', ':', 'final'):
					break
			elif self.Text(Position) in TYPE_MACROS:
				break
			Position += 1
		else:
			Position = len(self.Tokens)
		if self.Text(Position) != 'class':
			self.Fail(Class.Line, 'interface %s needs its native class %s after it' % (Class.Name, Wanted))
		NameToken, _, Open = self.ReadTypeHead(Position, ('class',), 'UINTERFACE')
		Interface = FInterfaceDef(Wanted, NameToken.Line)
		Body = FBodyReader(self, Wanted, 'class', 'private', Open)
		Close = Body.Read()
		if Body.Properties:
			self.Fail(Body.Properties[0].Line, 'interface %s cannot have properties' % Wanted)
		if not Body.BodyLine:
			self.Fail(NameToken.Line, 'GENERATED_BODY() missing in interface class %s' % Wanted)
		Interface.BodyLine = Body.BodyLine
		Interface.BodyMacro = Body.BodyMacro
		Interface.Functions = Body.Functions
		Interface.DeclaredNames = Body.DeclaredNames
		FinishFunctions(self, Wanted, Interface.Functions, Interface.DeclaredNames, True)
		Class.Interface = Interface
		return self.Expect(Close + 1, ';', 'after class %s' % Wanted)

	# ---- delegates ------------------------------------------------------------------------------

	def ParseDelegate(self, Index, OwnerClass):
		Token = self.At(Index)
		Match = DELEGATE_MACRO.match(Token.Text)
		bMulticast = bool(Match.group(1))
		bRetVal = bool(Match.group(2))
		Suffix = Match.group(3)
		if Suffix not in DELEGATE_PARAM_COUNTS:
			self.Fail(Token.Line, "unknown delegate macro '%s'" % Token.Text)
		if bRetVal and bMulticast:
			self.Fail(Token.Line, 'multicast delegates cannot return a value')
		if self.Text(Index + 1) != '(':
			self.Fail(Token.Line, "expected '(' after %s" % Token.Text)
		Close = self.MatchGroup(Index + 1, Token.Text)
		Arguments = SplitTopLevel(self.Tokens[Index + 2:Close])
		Expected = 1 + 2 * DELEGATE_PARAM_COUNTS[Suffix] + (1 if bRetVal else 0)
		if len(Arguments) != Expected or not all(Arguments):
			self.Fail(Token.Line, '%s expects %d arguments, found %d' % (Token.Text, Expected, len(Arguments)))
		Delegate = FDelegateDef('', Token.Line, bMulticast, OwnerClass=OwnerClass)
		if bRetVal:
			Delegate.ReturnDecl = JoinTokens(Arguments[0])
			Delegate.ReturnStored = StoredType(Arguments[0])
			Arguments = Arguments[1:]
		if len(Arguments[0]) != 1 or Arguments[0][0].Kind != 'id':
			self.Fail(Token.Line, 'expected the delegate type name as the first argument of %s' % Token.Text)
		Delegate.Name = Arguments[0][0].Text
		for Position in range(1, len(Arguments), 2):
			TypeTokens = Arguments[Position]
			NameTokens = Arguments[Position + 1]
			if len(NameTokens) != 1 or NameTokens[0].Kind != 'id':
				self.Fail(Token.Line, "expected a parameter name after '%s' in %s" % (JoinTokens(TypeTokens), Delegate.Name))
			Delegate.Params.append(MakeParam(self, TypeTokens, NameTokens[0], [], ''))
		self.Header.Delegates.append(Delegate)
		Index = Close + 1
		if self.Text(Index) == ';':
			Index += 1
		return Index


class FBodyReader:
	"""Walks the braces of one reflected type and collects its members."""

	def __init__(self, Parser, OwnerName, Keyword, Access, Open):
		self.Parser = Parser
		self.OwnerName = OwnerName
		self.Keyword = Keyword
		self.Access = Access
		self.Open = Open
		self.Properties = []
		self.Functions = []
		self.BodyLine = 0
		self.BodyMacro = 'GENERATED_BODY'
		self.DeclaredNames = set()
		self.bObjectInitializerConstructor = False
		self.bDefaultConstructor = False
		self.bAnyConstructor = False

	def Read(self):
		Parser = self.Parser
		Index = self.Open + 1
		Close = len(Parser.Tokens)
		while True:
			if Index >= Close:
				Parser.Fail(Parser.Tokens[self.Open].Line, "no '}' closes the body of %s" % self.OwnerName)
			Token = Parser.Tokens[Index]
			Text = Token.Text
			if Text == '}':
				return Index
			if Text in (')', ']'):
				Parser.Fail(Token.Line, "unbalanced '%s' in %s" % (Text, self.OwnerName))
			if Text in ACCESS_WORDS and Parser.Text(Index + 1) == ':':
				self.Access = Text
				Index += 2
			elif Text in BODY_MACROS:
				Index = self.ReadBodyMacro(Index)
			elif Text == 'UPROPERTY':
				Index = self.ReadProperty(Index, Close)
			elif Text == 'UFUNCTION':
				Index = self.ReadFunction(Index, Close)
			elif Text in TYPE_MACROS:
				Parser.Fail(Token.Line, '%s cannot be nested inside %s' % (Text, self.OwnerName))
			elif DELEGATE_MACRO.match(Text):
				Parser.NoteReflected(Token.Line)
				Index = Parser.ParseDelegate(Index, self.OwnerName)
			elif Text in OPENERS:
				# Any group the body reader does not interpret (an operator's parameters, a lambda, a
				# parenthesised initialiser, an array bound, a nested body) is ordinary C++ to step over whole.
				Index = self.SkipNested(Index)
			elif Token.Kind == 'id' and Parser.Text(Index + 1) == '(':
				Index = self.NoteDeclaration(Index)
			else:
				Index += 1

	def SkipNested(self, Index):
		Parser = self.Parser
		Close = Parser.MatchGroup(Index, self.OwnerName)
		for Position in range(Index + 1, Close):
			Token = Parser.Tokens[Position]
			if Token.Text in BODY_MACROS:
				Parser.Fail(Token.Line, '%s outside a reflected type (UCLASS, USTRUCT or UINTERFACE)' % Token.Text)
			if Token.Text in MEMBER_MACROS:
				Parser.Fail(Token.Line, '%s outside the body of a reflected class or struct' % Token.Text)
		return Close + 1

	def NoteDeclaration(self, Index):
		"""Notes `Name(...)`; returns the index after its parentheses (after the initialiser list of a constructor)."""
		Parser = self.Parser
		Name = Parser.Text(Index)
		self.DeclaredNames.add(Name)
		Close = Parser.MatchGroup(Index + 1, self.OwnerName)
		if Name != self.OwnerName or Parser.Text(Index - 1) == '~':
			return Close + 1
		Params = [Token.Text for Token in Parser.Tokens[Index + 2:Close]]
		self.bAnyConstructor = True
		if 'FObjectInitializer' in Params:
			self.bObjectInitializerConstructor = True
		elif not Params or Params == ['void']:
			self.bDefaultConstructor = True
		return self.SkipInitialiserList(Close + 1)

	def SkipInitialiserList(self, Index):
		"""Steps over `: A(1), B{2}, Super(X)` up to the constructor's body; a delegating `UFoo(...)`
		call in the list is not a declaration."""
		Parser = self.Parser
		while Parser.Text(Index) in ('noexcept', 'throw'):
			Index += 1
			if Parser.Text(Index) == '(':
				Index = Parser.MatchGroup(Index, self.OwnerName) + 1
		if Parser.Text(Index) != ':':
			return Index
		Index += 1
		while Index < len(Parser.Tokens):
			Token = Parser.Tokens[Index]
			if Token.Text == '(' or (Token.Text == '{' and (Parser.Tokens[Index - 1].Kind == 'id' or Parser.Text(Index - 1) == '>')):
				Index = Parser.MatchGroup(Index, self.OwnerName) + 1
			elif Token.Text in ('{', ';', '}') or Token.Text in MEMBER_MACROS + BODY_MACROS:
				return Index
			else:
				Index += 1
		return Index

	def ReadBodyMacro(self, Index):
		Parser = self.Parser
		Token = Parser.Tokens[Index]
		if self.BodyLine:
			Parser.Fail(Token.Line, '%s appears twice in %s' % (Token.Text, self.OwnerName))
		Index = Parser.Expect(Index + 1, '(', 'after ' + Token.Text)
		Index = Parser.Expect(Index, ')', 'after %s(' % Token.Text)
		if Parser.Text(Index) == ';':
			Index += 1
		self.BodyLine = Token.Line
		self.BodyMacro = Token.Text
		if self.Keyword == 'class':
			self.Access = 'private' if Token.Text == 'GENERATED_BODY' else 'public'
		return Index

	def ReadProperty(self, Index, Close):
		Parser = self.Parser
		MacroToken = Parser.Tokens[Index]
		Specifiers, Index = Parser.ReadSpecifiers(Index + 1, 'UPROPERTY')
		Start = Index
		Depth = 0
		while True:
			if Index >= Close:
				Parser.Fail(MacroToken.Line, 'UPROPERTY must be followed by a member variable declaration')
			Text = Parser.Text(Index)
			if Text in OPENERS:
				Depth += 1
			elif Text == '}' and Depth == 0:
				Parser.Fail(MacroToken.Line, 'UPROPERTY must be followed by a member variable declaration')
			elif Text in (')', ']', '}'):
				Depth -= 1
			elif Text == ';' and Depth == 0:
				break
			Index += 1
		Tokens = Parser.Tokens[Start:Index]
		Property = ReadMemberDeclaration(Parser, MacroToken, Tokens)
		Property.Access = self.Access
		if MacroToken.Comment:
			Property.Meta['ToolTip'] = MacroToken.Comment
		HtSpecifiers.ApplyPropertySpecifiers(Parser.Path, Specifiers, Property, self.Keyword == 'struct')
		self.Properties.append(Property)
		return Index + 1

	def ReadFunction(self, Index, Close):
		Parser = self.Parser
		MacroToken = Parser.Tokens[Index]
		Specifiers, Index = Parser.ReadSpecifiers(Index + 1, 'UFUNCTION')
		Wanted = HtSpecifiers.ReadFunctionSpecifiers(Parser.Path, Specifiers)
		Start = Index
		Open = None
		while True:
			if Index >= Close:
				Parser.Fail(MacroToken.Line, 'UFUNCTION must be followed by a function declaration')
			Text = Parser.Text(Index)
			if Text in (';', '}') or Parser.Tokens[Index].Text in MEMBER_MACROS + BODY_MACROS:
				break
			if Text == '(' and Open is None:
				Open = Index
				Index = Parser.MatchGroup(Index, 'UFUNCTION declaration') + 1
				continue
			if Text == '{' and Open is not None:
				break
			if Text in OPENERS:
				Index = Parser.MatchGroup(Index, 'UFUNCTION declaration') + 1
				continue
			Index += 1
		if Open is None or Parser.Text(Index) not in (';', '{') or Open == Start:
			Parser.Fail(MacroToken.Line, 'UFUNCTION must be followed by a function declaration')
		Function = ReadFunctionDeclaration(Parser, MacroToken, Parser.Tokens[Start:Index], Open - Start, Wanted)
		Function.Access = self.Access
		if MacroToken.Comment:
			Function.Meta['ToolTip'] = MacroToken.Comment
		self.DeclaredNames.add(Function.Name)
		self.Functions.append(Function)
		if Parser.Text(Index) == '{':
			return Parser.MatchGroup(Index, 'function body') + 1
		return Index + 1


def SplitTopLevel(Tokens, bAngles=False):
	Parts = [[]]
	Depth = 0
	for Token in Tokens:
		if Token.Text in OPENERS or (bAngles and Token.Text == '<'):
			Depth += 1
		elif Token.Text in (')', ']', '}') or (bAngles and Token.Text == '>'):
			Depth -= 1
		if Token.Text == ',' and Depth == 0:
			Parts.append([])
		else:
			Parts[-1].append(Token)
	if Parts == [[]]:
		return []
	return Parts


def ReadMemberDeclaration(Parser, MacroToken, Tokens):
	NotMember = 'UPROPERTY must be followed by a member variable declaration'
	if not Tokens or Tokens[0].Text in MEMBER_MACROS + BODY_MACROS + ACCESS_WORDS or Tokens[0].Kind != 'id':
		Parser.Fail(MacroToken.Line, NotMember)
	Declarator = []
	Angle = 0
	for Token in Tokens:
		if Angle == 0 and Token.Text in ('=', '{'):
			break
		if Token.Text == '<':
			Angle += 1
		elif Token.Text == '>':
			Angle -= 1
		elif Token.Text == '(':
			Parser.Fail(MacroToken.Line, NotMember + ', not a function')
		elif Token.Text == ',' and Angle == 0:
			Parser.Fail(Token.Line, 'one UPROPERTY declares one member')
		elif Token.Text == ':' and Angle == 0:
			Parser.Fail(Token.Line, 'bit-field UPROPERTY is not supported: declare the flag as a plain bool')
		Declarator.append(Token)
	while Declarator and Declarator[0].Text in ('mutable',):
		Declarator = Declarator[1:]
	if Declarator and Declarator[0].Text in ('static', 'typedef', 'using', 'friend'):
		Parser.Fail(MacroToken.Line, "UPROPERTY cannot be '%s'" % Declarator[0].Text)
	ArrayDim = ''
	if Declarator and Declarator[-1].Text == ']':
		Open = max(Position for Position, Token in enumerate(Declarator) if Token.Text == '[')
		ArrayDim = JoinTokens(Declarator[Open + 1:-1])
		Declarator = Declarator[:Open]
		if Declarator and Declarator[-1].Text == ']':
			Parser.Fail(MacroToken.Line, 'a UPROPERTY C array has one dimension')
		if not ArrayDim:
			Parser.Fail(MacroToken.Line, 'a UPROPERTY C array needs a size')
	if len(Declarator) < 2 or Declarator[-1].Kind != 'id':
		Parser.Fail(MacroToken.Line, NotMember)
	Name = Declarator[-1]
	TypeText = JoinTokens(Declarator[:-1])
	return FPropertyDef(Name.Text, TypeText, Name.Line, ArrayDim)


def StoredType(TypeTokens):
	"""The type a parameter block holds: references and top-level const removed, pointers kept."""
	Words = [Token.Text for Token in TypeTokens]
	Tokens = list(TypeTokens)
	if Words and Words[-1] == '&':
		Tokens = Tokens[:-1]
	if Tokens and Tokens[-1].Text == 'const':
		Tokens = Tokens[:-1]
	bPointer = bool(Tokens) and Tokens[-1].Text == '*'
	if not bPointer:
		Tokens = [Token for Index, Token in enumerate(Tokens) if not (Token.Text == 'const' and Index == 0)]
		if len(Tokens) >= 2 and Tokens[-1].Text == 'const':
			Tokens = Tokens[:-1]
	return JoinTokens(Tokens)


def MakeParam(Parser, TypeTokens, NameToken, Specifiers, Default):
	Words = [Token.Text for Token in TypeTokens]
	Line = NameToken.Line
	if not TypeTokens:
		Parser.Fail(Line, "parameter '%s' has no type" % NameToken.Text)
	for Bad, Why in (('&&', 'rvalue reference'), ('[', 'C array'), ('(', 'function pointer'), ('...', 'variadic')):
		if Bad in Words:
			Parser.Fail(Line, "unsupported parameter form: '%s %s' is a %s parameter" % (JoinTokens(TypeTokens), NameToken.Text, Why))
	Param = FParamDef(NameToken.Text, JoinTokens(TypeTokens), StoredType(TypeTokens), Line, Default)
	HtSpecifiers.ApplyParamSpecifiers(Parser.Path, Specifiers, Param)
	bReference = Words[-1] == '&'
	bConst = Words[0] == 'const' or (len(Words) > 1 and Words[-2:] == ['const', '&'])
	Flags = ['CPF_Parm']
	if bReference:
		Flags.append('CPF_OutParm')
		if bConst:
			Flags.append('CPF_ReferenceParm')
		else:
			Param.bCopyBack = True
	elif 'CPF_ReferenceParm' in Param.Flags:
		Parser.Fail(Line, "UPARAM(ref) needs a reference parameter: '%s'" % NameToken.Text)
	if bConst:
		Flags.append('CPF_ConstParm')
	Param.Flags = Flags + [Flag for Flag in Param.Flags if Flag not in Flags]
	return Param


def ReadParameters(Parser, Tokens, Line):
	Result = []
	if [Token.Text for Token in Tokens] in ([], ['void']):
		return Result
	for Part in SplitParameters(Tokens):
		if not Part:
			Parser.Fail(Line, 'empty parameter in a UFUNCTION')
		Specifiers = []
		while Part and Part[0].Text == 'UPARAM':
			Close = MatchInList(Parser, Part, 1)
			Specifiers += ParseTokenSpecifiers(Parser, Part[1:Close + 1])
			Part = Part[Close + 1:]
		Default = ''
		Equals = next((Index for Index, Token in enumerate(Part) if Token.Text == '='), None)
		if Equals is not None:
			Default = JoinTokens(Part[Equals + 1:])
			Part = Part[:Equals]
		if not Part:
			Parser.Fail(Line, 'a parameter is missing its type')
		if len(Part) < 2 or Part[-1].Kind != 'id' or Part[-1].Text in ('const',):
			Parser.Fail(Part[-1].Line, "unsupported parameter form: '%s' needs a name" % JoinTokens(Part))
		if Part[-1].Text == ']' or any(Token.Text == '[' for Token in Part):
			Parser.Fail(Part[-1].Line, "unsupported parameter form: '%s' is a C array parameter" % JoinTokens(Part))
		Result.append(MakeParam(Parser, Part[:-1], Part[-1], Specifiers, Default))
	return Result


def MatchInList(Parser, Tokens, Open):
	if Open >= len(Tokens) or Tokens[Open].Text != '(':
		Parser.Fail(Tokens[0].Line, "expected '(' after UPARAM")
	Depth = 0
	for Index in range(Open, len(Tokens)):
		if Tokens[Index].Text == '(':
			Depth += 1
		elif Tokens[Index].Text == ')':
			Depth -= 1
			if Depth == 0:
				return Index
	Parser.Fail(Tokens[0].Line, 'unbalanced parentheses in UPARAM specifiers')


def SplitParameters(Tokens):
	"""Splits a parameter list at commas outside brackets, counting '<' '>' only in types."""
	Parts = [[]]
	Depth = 0
	Angle = 0
	bInDefault = False
	for Token in Tokens:
		Text = Token.Text
		if Text in OPENERS:
			Depth += 1
		elif Text in (')', ']', '}'):
			Depth -= 1
		elif not bInDefault and Text == '<':
			Angle += 1
		elif not bInDefault and Text == '>':
			Angle -= 1
		elif Text == '=' and Depth == 0 and Angle == 0:
			bInDefault = True
		if Text == ',' and Depth == 0 and Angle == 0:
			Parts.append([])
			bInDefault = False
		else:
			Parts[-1].append(Token)
	return Parts


def ParseTokenSpecifiers(Parser, Group):
	"""Specifiers inside a '(' ... ')' group given as tokens (for UPARAM)."""
	Saved = Parser.Tokens
	try:
		Parser.Tokens = Group
		return Parser.ParseSpecifierList(1, len(Group) - 1, 'UPARAM')
	finally:
		Parser.Tokens = Saved


def ReadFunctionDeclaration(Parser, MacroToken, Tokens, Open, Wanted):
	Line = MacroToken.Line
	Close = next(Index for Index in range(len(Tokens) - 1, -1, -1) if Tokens[Index].Text == ')')
	Depth = 0
	for Index in range(Open, len(Tokens)):
		if Tokens[Index].Text in OPENERS:
			Depth += 1
		elif Tokens[Index].Text in (')', ']', '}'):
			Depth -= 1
			if Depth == 0:
				Close = Index
				break
	Head = Tokens[:Open]
	bStatic = any(Token.Text == 'static' for Token in Head)
	Head = [Token for Token in Head if Token.Text not in DECL_PREFIX_WORDS and not IsApiMacro(Token.Text)]
	if len(Head) < 2 or Head[-1].Kind != 'id':
		Parser.Fail(Line, 'UFUNCTION must be followed by a function declaration with a return type')
	Name = Head[-1].Text
	ReturnTokens = Head[:-1]
	Tail = [Token.Text for Token in Tokens[Close + 1:]]
	Function = FFunctionDef(Name, Head[-1].Line)
	Function.bConst = 'const' in Tail[:Tail.index('=')] if '=' in Tail else 'const' in Tail
	Function.bStatic = bStatic
	Function.ReturnDecl = JoinTokens(ReturnTokens)
	if Function.ReturnDecl != 'void':
		ReturnWords = [Token.Text for Token in ReturnTokens]
		if '&&' in ReturnWords or (ReturnWords[-1] == '&' and 'const' not in ReturnWords):
			Parser.Fail(Line, "UFUNCTION %s cannot return a non-const reference" % Name)
		Function.ReturnStored = StoredType(ReturnTokens)
	Function.Params = ReadParameters(Parser, Tokens[Open + 1:Close], Function.Line)
	ApplyFunctionSpecifiers(Parser, Function, Wanted)
	# Default arguments belong to the function's metadata, where callers that fill a parameter block
	# look them up by parameter name.
	for Param in Function.Params:
		if Param.Default:
			Function.Meta['CPP_Default_' + Param.Name] = Param.Default
	return Function


def ApplyFunctionSpecifiers(Parser, Function, Wanted):
	Line = Function.Line
	Flags = list(Wanted.Flags)
	Function.Meta.update(Wanted.Meta)
	Function.bValidate = Wanted.bValidate
	if Wanted.Remote:
		if not Wanted.Reliability:
			Parser.Fail(Line, "remote function %s needs 'Reliable' or 'Unreliable'" % Function.Name)
		if Function.ReturnStored:
			Parser.Fail(Line, 'remote function %s must return void' % Function.Name)
		if Function.bStatic:
			Parser.Fail(Line, 'remote function %s cannot be static' % Function.Name)
		if Wanted.Event:
			Parser.Fail(Line, 'remote function %s cannot also be a Blueprint event' % Function.Name)
		Function.Kind = 'remote'
		Flags = ['FUNC_Net', 'FUNC_Native', 'FUNC_Event', HtSpecifiers.REMOTE_SPECIFIERS[Wanted.Remote]] + Flags
		if Wanted.Reliability == 'reliable':
			Flags.append('FUNC_NetReliable')
		if Wanted.bValidate:
			Flags.append('FUNC_NetValidate')
	else:
		if Wanted.Reliability:
			Parser.Fail(Line, "'%s' needs a remote function (Server, Client or NetMulticast): %s" % (Wanted.Reliability.capitalize(), Function.Name))
		if Wanted.bValidate:
			Parser.Fail(Line, "'WithValidation' needs a remote function: %s" % Function.Name)
		if Wanted.Event:
			if Function.bStatic:
				Parser.Fail(Line, 'Blueprint event %s cannot be static' % Function.Name)
			Function.Kind = Wanted.Event
			Flags = (['FUNC_Native'] if Wanted.Event == 'nativeevent' else []) + ['FUNC_Event', 'FUNC_BlueprintEvent'] + Flags
		else:
			Flags = ['FUNC_Native'] + Flags
	if Wanted.Pure or (Wanted.Pure is None and Function.bConst and 'FUNC_BlueprintCallable' in Flags):
		Flags.append('FUNC_BlueprintPure')
	if Function.bConst:
		Flags.append('FUNC_Const')
	if Function.bStatic:
		Flags.append('FUNC_Static')
	if any('CPF_OutParm' in Param.Flags for Param in Function.Params):
		Flags.append('FUNC_HasOutParms')
	if any(Param.Default for Param in Function.Params):
		Flags.append('FUNC_HasDefaults')
	Function.Flags = Flags


def FinishFunctions(Parser, OwnerName, Functions, DeclaredNames, bInterface):
	Seen = {}
	for Function in Functions:
		if Function.Name in Seen:
			Parser.Fail(Function.Line, "UFUNCTION %s is declared twice in %s (line %d): reflected functions cannot be overloaded"
				% (Function.Name, OwnerName, Seen[Function.Name]))
		Seen[Function.Name] = Function.Line
		Function.Flags.append({'public': 'FUNC_Public', 'protected': 'FUNC_Protected', 'private': 'FUNC_Private'}[Function.Access])
		if Function.Kind in ('nativeevent', 'remote'):
			Function.bDeclareImplementation = (Function.Name + '_Implementation') not in DeclaredNames
		if Function.bValidate:
			Function.bDeclareValidate = (Function.Name + '_Validate') not in DeclaredNames
		if bInterface and Function.Kind == 'remote':
			Parser.Fail(Function.Line, 'interface function %s cannot be a remote call' % Function.Name)


def ParseHeaderText(Path, RelativePath, Module, Text):
	return FHeaderParser(Path, RelativePath, Module, Text).Parse()
