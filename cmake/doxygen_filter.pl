#!/usr/bin/perl
# Input filter of the API reference: a plain comment that stands right before an
# export, a type or a macro of the header is its documentation too, as a "/**" one is.
local $/;
my $text = <>;  # doxygen names the file as the argument
$text =~ s{^/\*(?![*-])((?:(?!\*/).)*?\*/\n)(?=(?:ORL_API|typedef|#define))}{/**$1}gms;
print $text;
